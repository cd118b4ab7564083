#pragma once

#include <QString>
#include <QStringList>

namespace lumivex::photo_text {

// Caption of every message of the photo import and fitting.
inline QString ImportCaption() {
    return QStringLiteral("导入照片");
}
inline QStringList OkButton() {
    return {QStringLiteral("确定")};
}

inline QString NoTemplate() {
    return QStringLiteral("没有找到模板，导入模板后再导入");
}
inline QString NeedJpgPhoto() {
    return QStringLiteral("至少导入一个 JPG 格式的照片");
}
inline QString NeedPngPhoto() {
    return QStringLiteral("至少导入一个 PNG 格式的照片");
}
// A chosen file that is not a readable picture; it is skipped.
inline QString UnreadablePhoto(const QString& path) {
    return QStringLiteral("无法读取此照片文件,已跳过:\n%1").arg(path);
}
// A picture whose data ends early (a truncated JPEG): it is used as far as it decodes.
inline QString IncompletePhoto(const QString& path) {
    return QStringLiteral("此照片文件的数据不完整,已使用能读出的部分(缺少的部分为灰色):\n%1").arg(path);
}
// A thumbnail that could not be written.
inline QString ThumbnailNotWritten(const QString& path) {
    return QStringLiteral("无法写入照片缩略图:\n%1").arg(path);
}
// A slot whose picture could not be made; it stays unfitted.
inline QString SlotNotFitted(int templateNumber, const QString& slotName, const QString& file) {
    return QStringLiteral("模板 %1 的照片位置 %2 未能填入照片:\n%3").arg(templateNumber).arg(slotName, file);
}

// Photo removal confirmations.
inline QString RemoveCaption() {
    return QStringLiteral("删除照片");
}
inline QString RemoveOneText() {
    return QStringLiteral("删除此照片可能会影响到模板中已添加的照片,是否删除此照片.");
}
inline QStringList RemoveOneButtons() {
    return {QStringLiteral("删除照片"), QStringLiteral("取消删除")};
}
inline QString RemoveAllText() {
    return QStringLiteral("删除全部照片会影响到模板中已添加的照片,是否删除全部照片.");
}
inline QStringList RemoveAllButtons() {
    return {QStringLiteral("删除全部"), QStringLiteral("取消删除")};
}

} // namespace lumivex::photo_text
