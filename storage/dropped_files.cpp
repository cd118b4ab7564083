#include "storage/dropped_files.h"

#include "lyrics/lrc_parser.h"
#include "model/job_host.h"
#include "templates/package_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace lumivex {

namespace {

constexpr qint64 kHeadBytes = 64 * 1024;
constexpr int kNamedFiles = 10; // more unknown files than this are counted, not named

QByteArray ReadHead(const QString& path, qint64 bytes = kHeadBytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(bytes);
}

bool IsPackage(const QString& path) {
    namespace pf = package_format;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < pf::kDirectorySize ||
        !f.seek(f.size() - pf::kDirectorySize))
        return false;
    const QStringList fields = pf::SplitFields(pf::DirectoryText(f.read(pf::kDirectorySize)));
    return !fields.isEmpty() && fields[0] == pf::SignatureText();
}

bool IsPicture(const QByteArray& head) {
    return head.startsWith("\xFF\xD8\xFF") || head.startsWith("\x89PNG\r\n\x1A\n");
}

// An MPEG audio frame header: sync, a version, a layer, a bit rate and a sample rate that exist.
bool IsMpegAudioHeader(const uchar* b) {
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x18) != 0x08 && (b[1] & 0x06) != 0 &&
           (b[2] & 0xF0) != 0xF0 && (b[2] & 0x0C) != 0x0C;
}

bool IsMp3(const QByteArray& head) {
    if (head.startsWith("ID3"))
        return true;
    // Untagged files start with their first frame, sometimes after a little zero padding.
    qsizetype i = 0;
    while (i < head.size() && head[i] == '\0')
        ++i;
    return i + 4 <= head.size() && IsMpegAudioHeader(reinterpret_cast<const uchar*>(head.constData()) + i);
}

bool IsLrc(const QByteArray& head) {
    static const QRegularExpression tag(QStringLiteral("^\\s*\\[(\\d+:\\d+|ti:|ar:|al:|by:|offset:)"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : DecodeLrcLines(head))
        if (tag.match(line).hasMatch())
            return true;
    return false;
}

} // namespace

DroppedKind DroppedFileKind(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        return DroppedKind::Unknown;
    const QString ext = info.suffix().toLower();
    if (ext == QLatin1String("mpg"))
        return IsPackage(path) ? DroppedKind::Template : DroppedKind::Unknown;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("png"))
        return IsPicture(ReadHead(path, 8)) ? DroppedKind::Photo : DroppedKind::Unknown;
    if (ext == QLatin1String("mp3"))
        return IsMp3(ReadHead(path, 4096)) ? DroppedKind::Song : DroppedKind::Unknown;
    if (ext == QLatin1String("lrc"))
        return IsLrc(ReadHead(path)) ? DroppedKind::Lyric : DroppedKind::Unknown;
    return DroppedKind::Unknown;
}

DroppedFiles SortDroppedFiles(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (info.isDir()) {
            const QDir dir(path);
            for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
                files << dir.filePath(name);
        } else {
            files << path;
        }
    }
    DroppedFiles sorted;
    QSet<QString> seen;
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString key = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        const QString absolute = info.absoluteFilePath();
        switch (DroppedFileKind(file)) {
        case DroppedKind::Template:
            sorted.templates << absolute;
            break;
        case DroppedKind::Photo:
            sorted.photos << absolute;
            break;
        case DroppedKind::Song:
            sorted.songs << absolute;
            break;
        case DroppedKind::Lyric:
            sorted.lyrics << absolute;
            break;
        case DroppedKind::Unknown:
            sorted.unknown << absolute;
            break;
        }
    }
    return sorted;
}

void ReportUnknownDroppedFiles(const DroppedFiles& files, JobHost& host) {
    if (files.unknown.isEmpty())
        return;
    QStringList named;
    for (const QString& file : files.unknown.mid(0, kNamedFiles))
        named << QDir::toNativeSeparators(file);
    if (files.unknown.size() > kNamedFiles)
        named << QStringLiteral("…… 共 %1 个文件").arg(files.unknown.size());
    host.showMessage(QStringLiteral("导入文件"),
                     QStringLiteral("以下文件不是模板、照片、音乐或歌词文件,没有导入:\n%1")
                         .arg(named.join(QLatin1Char('\n'))),
                     {QStringLiteral("确定")});
}

} // namespace lumivex
