/*
 * Keeps a render from destroying files it depends on and from leaving a half-written album under
 * the chosen name. RenderJob::run first asks whether the output would hit an input, then reserves
 * an unfinished name beside it, and renames that file over the output once the album is complete.
 * No state is held between these steps except the reserved file on disk.
 */
#include "render/render_output.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "platform/system_error_text.h"
#include "storage/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace lumivex {

namespace {

// True when `path` lies inside `folder` (both resolved as far as they exist).
bool Inside(const QString& path, const QString& folder) {
    if (folder.isEmpty())
        return false;
    // canonicalFilePath is empty for a path that does not exist, so a missing folder contains
    // nothing.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    // The output itself may not exist yet: resolve its folder.
    const QFileInfo info(path);
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (dir.isEmpty())
        return false;
    // The added slash keeps "/data/work2" from counting as inside "/data/work".
    return dir == root || dir.startsWith(root + QLatin1Char('/'));
}

} // namespace

QString InputAtOutputPath(const Project& p, const QString& outputPath) {
    // Tested before the existence check, so that even a new name inside this folder is refused.
    // The output itself is returned, as no single input is hit.
    if (!p.form1.Edit3.isEmpty() && Inside(outputPath, p.form1.Edit3))
        return QFileInfo(outputPath).absoluteFilePath();
    if (!QFileInfo::exists(outputPath))
        return {}; // nothing there yet, so no input to lose
    QStringList inputs;
    for (int row = 0; row < p.moban_suiListView.count(); ++row)
        inputs << p.moban_suiListView.subItem(row, TemplateColumn::PackagePath);
    for (int row = 0; row < p.daoruzhaopian_suiListView.count(); ++row)
        inputs << p.daoruzhaopian_suiListView.subItem(row, PhotoColumn::Path);
    for (int row = 0; row < p.form7.suiListView4.count(); ++row)
        inputs << p.form7.suiListView4.caption(row);
    for (int row = 0; row < p.form8.suiListView4.count(); ++row)
        inputs << p.form8.suiListView4.caption(row);
    for (const QString& input : std::as_const(inputs))
        if (SameFile(input, outputPath))
            return input;
    return {};
}

Result<QString> ReserveUnfinishedPath(const QString& outputPath) {
    const QFileInfo info(outputPath);
    const QString suffix = info.suffix();
    QString base = info.fileName();
    if (!suffix.isEmpty())
        base.chop(suffix.size() + 1);
    const QString dot = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    const QDir dir = info.absoluteDir();
    // A name as long as the folder allows has no room for ".unfinished": the base gives way.
    const long limit = ::pathconf(QFile::encodeName(dir.path()).constData(), _PC_NAME_MAX);
    // pathconf gives -1 when it fails or knows no limit; 255 is used then.
    const qsizetype nameMax = limit > 0 ? qsizetype(limit) : 255;
    for (int n = 1; n < 1000; ++n) {
        const QString tail =
            QStringLiteral(".unfinished") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + dot;
        QString head = base;
        // The limit counts encoded bytes, not characters, so the name is measured again after each
        // cut. A surrogate pair goes as a whole, since half of one is not a valid character. The
        // tail is never cut.
        while (!head.isEmpty() && QFile::encodeName(head + tail).size() > nameMax)
            head.chop(head.size() >= 2 && head.back().isLowSurrogate() ? 2 : 1);
        const QString path = dir.filePath(head + tail);
        const QFileInfo there(path);
        // exists() follows links and is false for a dangling one, hence the second test.
        if (there.exists() || there.isSymLink())
            continue;
        QFile file(path);
        // NewOnly makes the check and the creation one step, so two runs cannot both get the same
        // name.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // If the file exists by now, another run was quicker and the next number is tried
        // ("album.unfinished-2.mpg"). Otherwise the folder refuses new files, and other numbers
        // would not help.
        if (!QFileInfo::exists(path))
            return Error{Error::Kind::Write, path,
                         QStringLiteral("无法写入“%1”：%2").arg(path, FileErrorText(file))};
    }
    return Error{Error::Kind::Write, outputPath,
                 QStringLiteral("在“%1”旁边找不到可用的文件名").arg(outputPath)};
}

Result<void> MoveIntoPlace(const QString& unfinishedPath, const QString& outputPath) {
    // Both names lie in one folder, so rename replaces an older album in one step, without
    // copying.
    if (std::rename(QFile::encodeName(unfinishedPath).constData(),
                    QFile::encodeName(outputPath).constData()) == 0)
        return {};
    return Error{
        Error::Kind::Write, outputPath,
        QStringLiteral("无法把“%1”改名为“%2”：%3").arg(unfinishedPath, outputPath, SystemErrorText(errno))};
}

} // namespace lumivex
