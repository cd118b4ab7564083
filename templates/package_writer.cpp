#include "templates/package_writer.h"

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

namespace pf = package_format;

namespace {

Error CannotRead(const QString& path) {
    return Error{Error::Kind::Read, path, QStringLiteral("cannot read %1").arg(path)};
}
Error CannotWrite(const QString& path) {
    return Error{Error::Kind::Write, path, QStringLiteral("cannot write %1").arg(path)};
}
Error Invalid(const QString& why) {
    return Error{Error::Kind::Format, {}, why};
}

// Streams a file from byte `from` to its end into `out`.
Result<void> appendFile(QSaveFile& out, const QString& path, qint64 from = 0) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(from))
        return CannotRead(path);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0)
            return CannotRead(path);
        if (got == 0)
            return {};
        if (out.write(buffer.constData(), got) != got)
            return CannotWrite(out.fileName());
    }
}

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
                     QStringLiteral("%1 is not a regular file").arg(f.fileName())};
    if (!f.open(QIODevice::ReadOnly))
        return CannotRead(f.fileName());
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Error{Error::Kind::Format, f.fileName(),
                     QStringLiteral("%1: %2 at offset %3")
                         .arg(f.fileName(), parseError.errorString())
                         .arg(parseError.offset)};
    if (!doc.isObject())
        return Error{Error::Kind::Format, f.fileName(),
                     QStringLiteral("%1: the manifest is not a JSON object (it should be {\"name\": ..., "
                                    "\"movie\": ..., \"slots\": [...]})")
                         .arg(f.fileName())};
    const QJsonObject o = doc.object();
    const auto path = [&](const QString& file) {
        return file.isEmpty() ? QString() : dir.absoluteFilePath(file);
    };

    TemplateSource s;
    s.name = str(o, "name");
    s.durationFrames = o.value(QLatin1String("durationFrames")).toInteger();
    s.frameRate = o.value(QLatin1String("frameRate")).toInt(25);
    s.width = o.value(QLatin1String("width")).toInt();
    s.height = o.value(QLatin1String("height")).toInt();
    s.movieFile = path(str(o, "movie"));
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
        return Invalid(QStringLiteral("the manifest names no movie"));
    if (s.durationFrames <= 0 || s.frameRate <= 0 || s.width <= 0 || s.height <= 0)
        return Invalid(QStringLiteral("durationFrames, frameRate, width and height must be positive"));
    return s;
}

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
            ok = setError(
                QStringLiteral("%1 \"%2\" uses characters outside %3").arg(what, plain, pf::PlainAlphabet()));
            return;
        }
        fields.append(*coded);
    };
    const auto number = [&](qint64 v, const QString& what) { scrambled(QString::number(v), what); };
    const auto plainName = [&](const QString& name, const QString& what) {
        if (!IsSafeFileName(name) || name.contains(pf::kFieldSeparator) || !pf::UnicodeToGbk(name)) {
            ok = setError(QStringLiteral("%1 \"%2\" cannot be stored").arg(what, name));
            return;
        }
        fields.append(name);
    };
    const auto sizeOf = [&](const QString& file) -> qint64 {
        const QFileInfo info(file);
        if (!info.isFile()) {
            ok = setError(QStringLiteral("missing file %1").arg(file));
            return 0;
        }
        return info.size();
    };
    const auto safe = [&](const QString& name, const QString& what) {
        if (!IsSafeFileName(name))
            ok = setError(QStringLiteral("%1 \"%2\" is not a safe file name").arg(what, name));
    };

    if (source.slots.isEmpty())
        return Invalid(QStringLiteral("a template needs at least one slot"));

    number(movieOffset, QStringLiteral("movie offset"));
    number(sizeOf(source.movieFile), QStringLiteral("movie size"));
    number(source.durationFrames, QStringLiteral("duration"));
    number(source.frameRate, QStringLiteral("frame rate"));
    number(source.width, QStringLiteral("width"));
    number(source.height, QStringLiteral("height"));
    number(source.images.size(), QStringLiteral("count"));
    for (const auto& i : source.images) {
        safe(i.name, QStringLiteral("background name"));
        scrambled(i.name, QStringLiteral("background name"));
        scrambled(i.type, QStringLiteral("background type"));
        number(sizeOf(i.file), QStringLiteral("size"));
    }
    number(source.songs.size(), QStringLiteral("count"));
    for (const auto& s : source.songs) {
        plainName(s.name, QStringLiteral("song name"));
        safe(s.type, QStringLiteral("song type"));
        scrambled(s.type, QStringLiteral("song type"));
        number(sizeOf(s.file), QStringLiteral("size"));
        scrambled(s.time1, QStringLiteral("song time1"));
        scrambled(s.time2, QStringLiteral("song time2"));
    }
    number(source.lyrics.size(), QStringLiteral("count"));
    for (const auto& l : source.lyrics) {
        plainName(l.name, QStringLiteral("lyric name"));
        safe(l.type, QStringLiteral("lyric type"));
        scrambled(l.type, QStringLiteral("lyric type"));
        number(sizeOf(l.file), QStringLiteral("size"));
    }
    number(source.slots.size(), QStringLiteral("count"));
    for (const auto& s : source.slots) {
        const QString type = s.type.toLower();
        if (type != QLatin1String("jpg") && type != QLatin1String("png"))
            ok = setError(QStringLiteral("slot \"%1\": type must be jpg or png").arg(s.name));
        if (s.width <= 0 || s.height <= 0)
            ok = setError(QStringLiteral("slot \"%1\": width and height must be positive").arg(s.name));
        safe(s.name, QStringLiteral("slot name"));
        scrambled(s.name, QStringLiteral("slot name"));
        scrambled(type, QStringLiteral("slot type"));
        number(s.width, QStringLiteral("slot width"));
        number(s.height, QStringLiteral("slot height"));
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
    auto bytes = pf::UnicodeToGbk(text);
    if (!bytes)
        return Invalid(QStringLiteral("the directory has characters without a GBK form"));
    if (bytes->size() + 2 > pf::kDirectorySize)
        return Invalid(QStringLiteral("the directory does not fit in %1 bytes").arg(pf::kDirectorySize));
    // Filler: lines of spaces, ignored after the last separator.
    bytes->append("\r\n");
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
                         QStringLiteral("missing preview clip %1").arg(previewClip)};
        clipStart = clip.read(64);
    }
    const QByteArray mark = pf::PackageMark();
    const qsizetype markAt = pf::PackageMarkOffset(clipStart);
    // Only an MPEG clip takes the mark, as a padding packet after its pack header; other leading
    // bytes stay as they are (a package without a clip is no MPEG to tell apart).
    const bool marked = markAt == 0 || clipStart.mid(markAt).startsWith(mark.left(30));
    const qint64 movieOffset =
        (previewClip.isEmpty() ? 0 : QFileInfo(previewClip).size()) + (marked ? 0 : mark.size());
    const Result<QStringList> fields = DirectoryFields(source, movieOffset);
    if (!fields)
        return fields.error();
    const Result<QByteArray> directory = DirectoryBytes(*fields);
    if (!directory)
        return directory.error();

    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly))
        return CannotWrite(outPath);
    if (!marked && (out.write(clipStart.left(markAt)) != markAt || out.write(mark) != mark.size()))
        return CannotWrite(outPath);
    QStringList files;
    if (!previewClip.isEmpty())
        files << previewClip;
    files << source.movieFile;
    for (const auto& i : source.images)
        files << i.file;
    for (const auto& s : source.songs)
        files << s.file;
    for (const auto& l : source.lyrics)
        files << l.file;
    for (const QString& f : files) {
        // The clip's bytes before the mark are written already.
        const qint64 skip = f == previewClip && !marked ? markAt : 0;
        if (Result<void> appended = appendFile(out, f, skip); !appended)
            return appended;
    }
    if (out.write(*directory) != directory->size())
        return CannotWrite(outPath);
    if (!out.commit())
        return CannotWrite(outPath);
    return {};
}

} // namespace lumivex
