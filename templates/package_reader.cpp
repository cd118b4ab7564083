#include "templates/package_reader.h"

#include "storage/paths.h"
#include "templates/package_format.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <optional>

namespace lumivex {

namespace pf = package_format;

namespace {

// Walks the fields in directory order; every read checks that the field exists
// and, for numbers, that it decodes to a decimal number.
class FieldWalker {
  public:
    explicit FieldWalker(const QStringList& fields) : fields_(fields) {}

    bool has(qsizetype index) const { return index >= 0 && index < fields_.size(); }

    std::optional<QString> scrambled(qsizetype index) {
        if (!has(index))
            return fail(QStringLiteral("fewer fields than the counts announce"));
        return pf::DecodeScrambledField(fields_[index]);
    }
    std::optional<QString> plain(qsizetype index) {
        if (!has(index))
            return fail(QStringLiteral("fewer fields than the counts announce"));
        return pf::DecodePlainField(fields_[index]);
    }
    // A decimal number of at most 18 digits, so sums of two never overflow.
    std::optional<QString> number(qsizetype index, qint64* value) {
        const auto text = scrambled(index);
        if (!text)
            return std::nullopt;
        const bool digits =
            !text->isEmpty() && text->size() <= 18 &&
            std::all_of(text->begin(), text->end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
        if (!digits)
            return fail(QStringLiteral("field %1 is not a number").arg(index));
        *value = text->toLongLong();
        return text;
    }

    std::optional<QString> fail(const QString& why) {
        if (error.isEmpty())
            error = why;
        return std::nullopt;
    }

    QString error;

  private:
    const QStringList& fields_;
};

PackageReadResult invalid(const QString& why) {
    PackageReadResult r;
    r.error = why;
    return r;
}

} // namespace

PackageReadResult ParseDirectory(const QString& directoryText, const QString& packagePath,
                                 qint64 packageSize) {
    const QStringList fields = pf::SplitFields(directoryText);
    if (fields.isEmpty() || fields[0] != pf::SignatureText())
        return invalid(QStringLiteral("wrong signature"));

    FieldWalker w(fields);
    PackageReadResult r;
    PackageInfo& p = r.package;
    const QString fileName = QFileInfo(packagePath).fileName();
    p.templateName = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
    p.templateType = QFileInfo(packagePath).suffix().right(3);

    qint64 movieOffset = 0, movieSize = 0, unused = 0, count = 0;
    const auto fail = [&](const QString& why) { return invalid(w.error.isEmpty() ? why : w.error); };
    // End of an embedded file within the package, else the package is refused.
    const auto within = [&](qint64 offset, qint64 size) { return offset + size <= packageSize; };

    const auto mo = w.number(1, &movieOffset), ms = w.number(2, &movieSize), du = w.number(3, &unused),
               fr = w.number(4, &unused), wi = w.number(5, &unused), he = w.number(6, &unused);
    if (!mo || !ms || !du || !fr || !wi || !he)
        return fail(QString());
    if (!within(movieOffset, movieSize))
        return invalid(QStringLiteral("the movie lies past the end of the package"));
    p.movieOffset = *mo;
    p.movieSize = *ms;
    p.durationFrames = *du;
    p.frameRate = *fr;
    p.width = *wi;
    p.height = *he;

    qint64 running = movieOffset + movieSize;
    qsizetype idx = 7;
    // Reads a count and checks that the fields it announces can exist.
    const auto readCount = [&](int fieldsPerItem) -> bool {
        if (!w.number(idx, &count))
            return false;
        ++idx;
        if (count > (fields.size() - idx) / fieldsPerItem)
            return w.fail(QStringLiteral("fewer fields than the counts announce")).has_value();
        return true;
    };
    const auto embed = [&](qint64 size, QString* offset) -> bool {
        if (!within(running, size))
            return false;
        *offset = QString::number(running);
        running += size;
        return true;
    };

    if (!readCount(3))
        return fail(QString());
    for (qint64 i = 0; i < count; ++i, idx += 3) {
        PackageInfo::File f;
        qint64 size = 0;
        const auto name = w.scrambled(idx), type = w.scrambled(idx + 1), sz = w.number(idx + 2, &size);
        if (!name || !type || !sz)
            return fail(QString());
        if (!IsSafeFileName(*name))
            return invalid(QStringLiteral("unsafe background picture name"));
        f.name = *name;
        f.type = *type;
        f.size = *sz;
        if (!embed(size, &f.offset))
            return invalid(QStringLiteral("a background picture lies past the end of the package"));
        p.images.append(f);
    }

    if (!readCount(5))
        return fail(QString());
    for (qint64 j = 0; j < count; ++j, idx += 5) {
        PackageInfo::Song s;
        qint64 size = 0;
        const auto name = w.plain(idx), type = w.scrambled(idx + 1), sz = w.number(idx + 2, &size),
                   t1 = w.scrambled(idx + 3), t2 = w.scrambled(idx + 4);
        if (!name || !type || !sz || !t1 || !t2)
            return fail(QString());
        if (!IsSafeFileName(*name) || !IsSafeFileName(*type))
            return invalid(QStringLiteral("unsafe song name"));
        s.name = *name;
        s.type = *type;
        s.size = *sz;
        s.time1 = *t1;
        s.time2 = *t2;
        if (!embed(size, &s.offset))
            return invalid(QStringLiteral("a song lies past the end of the package"));
        p.songs.append(s);
    }

    if (!readCount(3))
        return fail(QString());
    for (qint64 k = 0; k < count; ++k, idx += 3) {
        PackageInfo::File f;
        qint64 size = 0;
        const auto name = w.plain(idx), type = w.scrambled(idx + 1), sz = w.number(idx + 2, &size);
        if (!name || !type || !sz)
            return fail(QString());
        if (!IsSafeFileName(*name) || !IsSafeFileName(*type))
            return invalid(QStringLiteral("unsafe lyric file name"));
        f.name = *name;
        f.type = *type;
        f.size = *sz;
        if (!embed(size, &f.offset))
            return invalid(QStringLiteral("a lyric file lies past the end of the package"));
        p.lyrics.append(f);
    }

    // D slots: the first D - 1 by the running index, the last from the last four
    // fields, which must lie after the count (so at least one slot always exists).
    if (!readCount(4))
        return fail(QString());
    const qint64 slots = std::max<qint64>(count, 1);
    if (fields.size() - idx < 4 * slots)
        return invalid(QStringLiteral("fewer fields than the counts announce"));
    const auto readSlot = [&](qsizetype at, PackageInfo::Slot* s) -> bool {
        qint64 v = 0;
        const auto name = w.scrambled(at), type = w.scrambled(at + 1), wd = w.number(at + 2, &v),
                   ht = w.number(at + 3, &v);
        if (!name || !type || !wd || !ht)
            return false;
        if (!IsSafeFileName(*name))
            return w.fail(QStringLiteral("unsafe slot name")).has_value();
        *s = {*name, *type, *wd, *ht};
        return true;
    };
    for (qint64 s = 0; s + 1 < count; ++s, idx += 4) {
        PackageInfo::Slot slot;
        if (!readSlot(idx, &slot))
            return fail(QString());
        p.slots.append(slot);
    }
    PackageInfo::Slot last;
    if (!readSlot(fields.size() - 4, &last))
        return fail(QString());
    p.slots.append(last);

    r.valid = true;
    return r;
}

PackageReadResult ReadPackage(const QString& packagePath) {
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return invalid(QStringLiteral("cannot open the package"));
    const qint64 size = file.size();
    if (size < pf::kDirectorySize)
        return invalid(QStringLiteral("the package is shorter than its directory"));
    if (!file.seek(size - pf::kDirectorySize))
        return invalid(QStringLiteral("cannot read the package directory"));
    const QByteArray directory = file.read(pf::kDirectorySize);
    if (directory.size() != pf::kDirectorySize)
        return invalid(QStringLiteral("cannot read the package directory"));
    return ParseDirectory(pf::DirectoryText(directory), packagePath, size);
}

bool CutEmbeddedFile(const QString& packagePath, qint64 offset, qint64 size, const QString& targetPath,
                     QString* error) {
    const auto failWith = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(packagePath);
    if (!in.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("cannot open %1").arg(packagePath));
    if (offset < 0 || size < 0 || offset > in.size() || size > in.size() - offset)
        return failWith(
            QStringLiteral("range %1 + %2 lies outside %3").arg(offset).arg(size).arg(packagePath));
    if (!in.seek(offset))
        return failWith(QStringLiteral("cannot seek in %1").arg(packagePath));
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        return failWith(QStringLiteral("cannot write %1").arg(targetPath));
    constexpr qint64 kBlock = 256 * 1024;
    QByteArray buffer(static_cast<qsizetype>(std::min(kBlock, std::max<qint64>(size, 1))), Qt::Uninitialized);
    qint64 left = size;
    while (left > 0) {
        const qint64 want = std::min<qint64>(left, buffer.size());
        const qint64 got = in.read(buffer.data(), want);
        if (got != want)
            return failWith(QStringLiteral("cannot read %1").arg(packagePath));
        if (out.write(buffer.constData(), got) != got)
            return failWith(QStringLiteral("cannot write %1").arg(targetPath));
        left -= got;
    }
    if (!out.commit())
        return failWith(QStringLiteral("cannot write %1").arg(targetPath));
    return true;
}

} // namespace lumivex
