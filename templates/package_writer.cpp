/*
 * Turns a template folder's JSON manifest into a package file that ParseDirectory can read back.
 * LoadTemplateSource fills a TemplateSource; WritePackage then has DirectoryFields list the fields
 * and DirectoryBytes pack them into a block of fixed size, and streams the preview clip, the
 * content files and that block to the output. The package stores an offset only for the movie: the
 * reader adds up sizes to find the other files, so contentFiles and DirectoryFields must keep the
 * same order. Sizes go into the directory before the files are copied, so the files must not
 * change while WritePackage runs.
 */
#include "templates/package_writer.h"

#include "platform/system_error_text.h"
#include "storage/paths.h"
#include "templates/package_format.h"
#include "templates/package_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace lumivex {

// The order is part of the format. With a movie of 500 bytes at offset 1000 and a first background
// of 200 bytes, the reader looks for that background at 1500 and for the next file at 1700.
QStringList TemplateSource::contentFiles() const {
    QStringList files{movieFile};
    for (const auto& i : images)
        files << i.file;
    for (const auto& s : songs)
        files << s.file;
    for (const auto& l : lyrics)
        files << l.file;
    return files;
}

namespace pf = package_format;

namespace {

Error CannotRead(const QFileDevice& file) {
    return Error{Error::Kind::Read, file.fileName(),
                 QStringLiteral("无法读取“%1”：%2").arg(file.fileName(), FileErrorText(file))};
}
Error CannotWrite(const QFileDevice& file) {
    return Error{Error::Kind::Write, file.fileName(),
                 QStringLiteral("无法写入“%1”：%2").arg(file.fileName(), FileErrorText(file))};
}
// The error carries no path; where one file or name is at fault, the text in `why` names it.
Error Invalid(const QString& why) {
    return Error{Error::Kind::Format, {}, why};
}

// Streams a file from byte `from` to its end into `out`.
Result<void> appendFile(QSaveFile& out, const QString& path, qint64 from = 0) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(from))
        return CannotRead(in);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return CannotRead(in);
        // The end is found by reading, not from the size recorded in the directory.
        if (got == 0)
            return {};
        // A short write counts as a failure: one lost byte would shift each later file away from
        // the offset the reader derives for it.
        if (out.write(buffer.constData(), got) != got)
            return CannotWrite(out);
    }
}

// Lets the manifest give a text value as a JSON number, so 3 becomes "3". A missing key or another
// type gives an empty string, and a number with a fraction gives "0", the default of toInteger.
QString str(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

} // namespace

Result<TemplateSource> LoadTemplateSource(const QString& sourceDir) {
    const QDir dir(sourceDir);
    QFile f(dir.filePath(QLatin1String(kManifestName)));
    // A pipe would block the open; a manifest is a regular file.
    if (const QFileInfo info(f.fileName()); info.exists() && !info.isFile())
        return Error{Error::Kind::Read, f.fileName(),
                     QStringLiteral("无法读取“%1”：不是普通文件").arg(f.fileName())};
    if (!f.open(QIODevice::ReadOnly))
        return CannotRead(f);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Error{Error::Kind::Format, f.fileName(),
                     QStringLiteral("“%1”不是有效的 JSON(第 %2 字节附近有错)")
                         .arg(f.fileName())
                         .arg(parseError.offset)};
    if (!doc.isObject())
        return Error{Error::Kind::Format, f.fileName(),
                     QStringLiteral("“%1”不是一个 JSON 对象(应当写成 {\"name\": ..., \"movie\": ..., "
                                    "\"slots\": [...]})")
                         .arg(f.fileName())};
    const QJsonObject o = doc.object();
    // An empty name must stay empty: absoluteFilePath would turn it into the folder itself, and
    // the check for a missing movie below would no longer notice. A path that is already absolute
    // passes through unchanged.
    const auto path = [&](const QString& file) {
        return file.isEmpty() ? QString() : dir.absoluteFilePath(file);
    };

    TemplateSource s;
    s.name = str(o, "name");
    s.durationFrames = o.value(QLatin1String("durationFrames")).toInteger();
    // 25 is used when frameRate is missing or not an integer; an explicit 0 or negative value is
    // kept and refused below. The other numbers fall back to 0, which the same check refuses.
    s.frameRate = o.value(QLatin1String("frameRate")).toInt(25);
    s.width = o.value(QLatin1String("width")).toInt();
    s.height = o.value(QLatin1String("height")).toInt();
    s.movieFile = path(str(o, "movie"));
    // A missing or mistyped list reads as empty, and an entry that is no object yields empty
    // strings. Such entries are not refused here but in DirectoryFields, where an empty path is no
    // regular file and an empty slot type is neither jpg nor png.
    for (const QJsonValue v : o.value(QLatin1String("backgrounds")).toArray()) {
        const QJsonObject b = v.toObject();
        s.images.append({str(b, "name"), str(b, "type"), path(str(b, "file"))});
    }
    for (const QJsonValue v : o.value(QLatin1String("songs")).toArray()) {
        const QJsonObject b = v.toObject();
        s.songs.append(
            {str(b, "name"), str(b, "type"), path(str(b, "file")), str(b, "time1"), str(b, "time2")});
    }
    for (const QJsonValue v : o.value(QLatin1String("lyrics")).toArray()) {
        const QJsonObject b = v.toObject();
        s.lyrics.append({str(b, "name"), str(b, "type"), path(str(b, "file"))});
    }
    for (const QJsonValue v : o.value(QLatin1String("slots")).toArray()) {
        const QJsonObject b = v.toObject();
        s.slots.append({str(b, "name"), str(b, "type"), b.value(QLatin1String("width")).toInt(),
                        b.value(QLatin1String("height")).toInt()});
    }
    if (s.movieFile.isEmpty())
        return Invalid(QStringLiteral("模板说明里没有 movie(动画文件)"));
    if (s.durationFrames <= 0 || s.frameRate <= 0 || s.width <= 0 || s.height <= 0)
        return Invalid(QStringLiteral("durationFrames、frameRate、width 和 height 都必须大于 0"));
    return s;
}

// Builds the list in the order ParseDirectory walks it. One background, no songs, no lyrics and
// one slot make 7 + 4 + 1 + 1 + 5 = 18 fields, with the slot in fields 14 to 17. After a failure
// the list may lack a field and be out of step, so `ok`, which never returns to true, decides at
// the end whether it may be handed out.
Result<QStringList> DirectoryFields(const TemplateSource& source, qint64 movieOffset) {
    QStringList fields{pf::SignatureText()};
    QString why; // the last reason found: every field is still checked
    const auto setError = [&](const QString& reason) {
        why = reason;
        return false;
    };
    bool ok = true;
    const auto scrambled = [&](const QString& plain, const QString& what) {
        const auto coded = pf::EncodeScrambledField(plain);
        if (!coded) {
            ok = setError(QStringLiteral("%1“%2”里有 %3 以外的字符").arg(what, plain, pf::PlainAlphabet()));
            return;
        }
        fields.append(*coded);
    };
    const auto number = [&](qint64 v, const QString& what) { scrambled(QString::number(v), what); };
    const auto plainName = [&](const QString& name, const QString& what) {
        // A separator inside a plain name would split it in two and shift the fields after it.
        // DirectoryBytes codes the whole text as GBK, so testing each name here lets the message
        // say which one cannot be coded.
        if (!IsSafeFileName(name) || name.contains(pf::kFieldSeparator) || !pf::UnicodeToGbk(name)) {
            ok = setError(QStringLiteral("%1“%2”无法存入模板").arg(what, name));
            return;
        }
        fields.append(name);
    };
    const auto sizeOf = [&](const QString& file) -> qint64 {
        const QFileInfo info(file);
        if (!info.isFile()) {
            ok = setError(QStringLiteral("找不到文件“%1”").arg(file));
            // The 0 only keeps the caller going so that later fields are checked too; `ok` is
            // already false, so this size reaches no package.
            return 0;
        }
        return info.size();
    };
    // ParseDirectory refuses a package that holds such a name, so it is caught before anything is
    // written.
    const auto safe = [&](const QString& name, const QString& what) {
        if (!IsSafeFileName(name))
            ok = setError(QStringLiteral("%1“%2”不是安全的文件名").arg(what, name));
    };

    // ParseDirectory reads one slot from the last four fields even when the count is 0, so a
    // source without slots cannot be described.
    if (source.slots.isEmpty())
        return Invalid(QStringLiteral("模板至少要有一个照片位置(slots)"));

    number(movieOffset, QStringLiteral("动画位置"));
    number(sizeOf(source.movieFile), QStringLiteral("动画大小"));
    number(source.durationFrames, QStringLiteral("durationFrames"));
    number(source.frameRate, QStringLiteral("frameRate"));
    number(source.width, QStringLiteral("width"));
    number(source.height, QStringLiteral("height"));
    number(source.images.size(), QStringLiteral("数目"));
    for (const auto& i : source.images) {
        safe(i.name, QStringLiteral("背景图片 name"));
        scrambled(i.name, QStringLiteral("背景图片 name"));
        // The type gets no file name check here, in step with the reader, which checks it only for
        // songs and lyric files.
        scrambled(i.type, QStringLiteral("背景图片 type"));
        number(sizeOf(i.file), QStringLiteral("文件大小"));
    }
    number(source.songs.size(), QStringLiteral("数目"));
    for (const auto& s : source.songs) {
        plainName(s.name, QStringLiteral("歌曲 name"));
        safe(s.type, QStringLiteral("歌曲 type"));
        scrambled(s.type, QStringLiteral("歌曲 type"));
        number(sizeOf(s.file), QStringLiteral("文件大小"));
        scrambled(s.time1, QStringLiteral("歌曲 time1"));
        scrambled(s.time2, QStringLiteral("歌曲 time2"));
    }
    number(source.lyrics.size(), QStringLiteral("数目"));
    for (const auto& l : source.lyrics) {
        plainName(l.name, QStringLiteral("歌词 name"));
        safe(l.type, QStringLiteral("歌词 type"));
        scrambled(l.type, QStringLiteral("歌词 type"));
        number(sizeOf(l.file), QStringLiteral("文件大小"));
    }
    // Slots must stay the last section: the reader takes the final slot by counting back four
    // fields from the end of the list.
    number(source.slots.size(), QStringLiteral("数目"));
    for (const auto& s : source.slots) {
        // Lower-cased before the test and stored that way, so "JPG" is accepted and written as
        // "jpg".
        const QString type = s.type.toLower();
        if (type != QLatin1String("jpg") && type != QLatin1String("png"))
            ok = setError(QStringLiteral("照片位置“%1”：type 必须是 jpg 或 png").arg(s.name));
        if (s.width <= 0 || s.height <= 0)
            ok = setError(QStringLiteral("照片位置“%1”：width 和 height 都必须大于 0").arg(s.name));
        safe(s.name, QStringLiteral("照片位置 name"));
        scrambled(s.name, QStringLiteral("照片位置 name"));
        scrambled(type, QStringLiteral("照片位置 type"));
        number(s.width, QStringLiteral("照片位置 width"));
        number(s.height, QStringLiteral("照片位置 height"));
    }
    if (!ok)
        return Invalid(why);
    return fields;
}

Result<QByteArray> DirectoryBytes(const QStringList& fields) {
    QString text;
    for (const QString& f : fields) {
        text += f;
        text += pf::kFieldSeparator;
    }
    // Converted before measuring because the limit counts bytes, not characters: a Chinese
    // character takes two bytes in GBK.
    auto bytes = pf::UnicodeToGbk(text);
    if (!bytes)
        return Invalid(QStringLiteral("模板目录里有无法用 GBK 编码表示的字符"));
    // The 2 is for the line end appended next, so the padding loop can never start beyond the
    // directory size.
    if (bytes->size() + 2 > pf::kDirectorySize)
        return Invalid(QStringLiteral("模板目录超过了 %1 字节").arg(pf::kDirectorySize));
    // Filler: lines of spaces, ignored after the last separator.
    bytes->append("\r\n");
    // A full filler line takes 80 bytes, and the last piece is spaces alone. With 200 bytes left,
    // the loop adds 80, 80 and then 40, ending exactly on the size that ReadPackage counts back
    // from the end of the file.
    while (bytes->size() < pf::kDirectorySize) {
        const qsizetype room = pf::kDirectorySize - bytes->size();
        if (room >= 80) {
            bytes->append(QByteArray(78, ' '));
            bytes->append("\r\n");
        } else {
            bytes->append(QByteArray(room, ' '));
        }
    }
    return *std::move(bytes);
}

Result<void> WritePackage(const TemplateSource& source, const QString& outPath, const QString& previewClip) {
    // The leading bytes: the preview clip with the package mark in it (a clip cut out of a package
    // has it already).
    QByteArray clipStart;
    if (!previewClip.isEmpty()) {
        QFile clip(previewClip);
        if (!QFileInfo(previewClip).isFile() || !clip.open(QIODevice::ReadOnly))
            return Error{Error::Kind::Read, previewClip,
                         QStringLiteral("找不到预览片段“%1”").arg(previewClip)};
        // These bytes serve to place the mark and to write what comes before it; the rest of the
        // clip is streamed later.
        clipStart = clip.read(64);
    }
    const QByteArray mark = pf::PackageMark();
    const qsizetype markAt = pf::PackageMarkOffset(clipStart);
    // Only an MPEG clip takes the mark, as a padding packet after its pack header; other leading
    // bytes stay as they are (a package without a clip is no MPEG to tell apart).
    const bool marked = markAt == 0 || clipStart.mid(markAt).startsWith(mark.left(30));
    // An inserted mark pushes the movie back by its own length. If the clip had 1000 bytes, markAt
    // were 14 and the mark 40 bytes long, the output would hold 14 + 40 + 986 bytes before the
    // movie, which is 1040.
    const qint64 movieOffset =
        (previewClip.isEmpty() ? 0 : QFileInfo(previewClip).size()) + (marked ? 0 : mark.size());
    const Result<QStringList> fields = DirectoryFields(source, movieOffset);
    if (!fields)
        return fields.error();
    const Result<QByteArray> directory = DirectoryBytes(*fields);
    if (!directory)
        return directory.error();

    // Opened only once the directory is complete, so a bad source creates no output. QSaveFile
    // writes to a temporary file, and a return before commit() discards it and leaves an existing
    // package as it was.
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return CannotWrite(out);
    if (!marked && (out.write(clipStart.left(markAt)) != markAt || out.write(mark) != mark.size()))
        return CannotWrite(out);
    QStringList files;
    if (!previewClip.isEmpty())
        files << previewClip;
    files << source.contentFiles();
    for (const QString& f : files) {
        // The clip's bytes before the mark are written already.
        const qint64 skip = f == previewClip && !marked ? markAt : 0;
        if (Result<void> appended = appendFile(out, f, skip); !appended)
            return appended;
    }
    // The directory must be the very last thing written, since ReadPackage finds it by its
    // distance from the end.
    if (out.write(*directory) != directory->size())
        return CannotWrite(out);
    if (!out.commit())
        return CannotWrite(out);
    return {};
}

} // namespace lumivex
