/*
 * Maps error codes from the C runtime, FFmpeg and Qt's file classes to short Chinese sentences for
 * the user. The three functions keep no state, and each ends in a general text, so an unlisted
 * code still yields a message. AvErrorText and FileErrorText hand plain system errors to
 * SystemErrorText, so a missing file reads the same whichever library met it.
 */
#include "platform/system_error_text.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace lumivex {

QString SystemErrorText(int errnum) {
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case EISDIR:
        return QStringLiteral("这是一个文件夹,不是文件");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    case EEXIST:
        return QStringLiteral("文件已存在");
    case EINVAL:
        return QStringLiteral("文件内容或参数无效");
    case EIO:
        return QStringLiteral("读写磁盘时出错");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("打开的文件太多");
    case ENAMETOOLONG:
        return QStringLiteral("文件名太长");
    case EFBIG:
        return QStringLiteral("文件太大");
    case EBUSY:
    // EAGAIN is not listed beside EWOULDBLOCK: where the two share a value, a second label would
    // not compile.
    case EWOULDBLOCK:
        return QStringLiteral("文件正被其他程序使用");
    case EPIPE:
        return QStringLiteral("输出被中断");
    default:
        return QStringLiteral("系统错误(代码 %1)").arg(errnum);
    }
}

QString AvErrorText(int averror) {
    switch (averror) {
    case AVERROR_INVALIDDATA:
        return QStringLiteral("文件已损坏或格式不对");
    case AVERROR_EOF:
        return QStringLiteral("文件提前结束");
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_DEMUXER_NOT_FOUND:
        return QStringLiteral("不支持这种文件格式");
    case AVERROR_ENCODER_NOT_FOUND:
    case AVERROR_MUXER_NOT_FOUND:
        return QStringLiteral("缺少所需的编码器");
    case AVERROR_STREAM_NOT_FOUND:
        return QStringLiteral("文件中没有所需的音频或视频");
    case AVERROR_PATCHWELCOME:
        return QStringLiteral("文件用了不支持的功能");
    case AVERROR_EXIT:
    case AVERROR_EXTERNAL:
    case AVERROR_BUG:
    case AVERROR_BUG2:
    case AVERROR_UNKNOWN:
        return QStringLiteral("媒体库内部错误");
    // FFmpeg's own codes are negated four-character tags, far below -4096, so the range test after
    // the switch separates them from negated errno values: -2 becomes ENOENT (2), while an
    // unlisted tag drops to the last line with its number.
    default:
        break;
    }
    // The system's codes arrive negated.
    if (averror < 0 && averror > -4096)
        return SystemErrorText(-averror);
    return QStringLiteral("媒体库错误(代码 %1)").arg(averror);
}

QString FileErrorText(const QFileDevice& file) {
    // Looks at the path as it is now, after the failure, because OpenError alone does not say what
    // went wrong.
    const QFileInfo info(file.fileName());
    switch (file.error()) {
    case QFileDevice::OpenError:
        // Existence is tested first, since isDir() is also false for a missing path. Whatever
        // exists and is not a folder is reported as denied access.
        if (!info.exists())
            return SystemErrorText(ENOENT);
        if (info.isDir())
            return SystemErrorText(EISDIR);
        return SystemErrorText(EACCES);
    case QFileDevice::PermissionsError:
        return SystemErrorText(EACCES);
    case QFileDevice::ReadError:
        return QStringLiteral("读取文件时出错");
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return QStringLiteral("写入文件时出错(磁盘可能已满)");
    case QFileDevice::ResourceError:
        return QStringLiteral("系统资源不足或磁盘已满");
    case QFileDevice::TimeOutError:
        return QStringLiteral("读写超时");
    case QFileDevice::RemoveError:
    case QFileDevice::RenameError:
    case QFileDevice::CopyError:
        return QStringLiteral("无法改动文件");
    default:
        return QStringLiteral("文件出错");
    }
}

} // namespace lumivex
