#include "templates/package_reader.h"

#include "platform/system_error_text.h"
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

const QString kTooFewFields = QStringLiteral("目录里的项目比它声明的数目少");

// Walks the fields in directory order; every read checks that the field exists
// and, for numbers, that it decodes to a decimal number. The first failure is kept.
class FieldWalker {
  public:
    FieldWalker(const QStringList& fields, const QString& packagePath)
        : fields_(fields), path_(packagePath) {}

    bool has(qsizetype index) const { return index >= 0 && index < fields_.size(); }

    std::optional<QString> scrambled(qsizetype index) {
        if (!has(index))
            return fail(kTooFewFields);
        return pf::DecodeScrambledField(fields_[index]);
    }
    std::optional<QString> plain(qsizetype index) {
        if (!has(index))
            return fail(kTooFewFields);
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
            return fail(QStringLiteral("目录第 %1 项不是数字").arg(index));
        *value = text->toLongLong();
        return text;
    }

    std::optional<QString> fail(const QString& why) {
        if (why_.isEmpty())
            why_ = why;
        return std::nullopt;
    }
    // The first failure recorded, else `why`.
    Error error(const QString& why = QString()) const {
        return Error{Error::Kind::Format, path_, why_.isEmpty() ? why : why_};
    }

  private:
    const QStringList& fields_;
    QString path_;
    QString why_;
};

// One embedded file of a section: what the directory says of it, in its fields' order.
struct SectionItem {
    QString name, type, size, time1, time2;
    qint64 bytes = 0;
};

// How a section of embedded files is laid out: backgrounds carry scrambled names, songs and
// lyric files plain ones (only those have their type checked: it becomes a file name suffix).
struct Section {
    int fieldsPerItem; // 3, or 5 for songs (two time fields follow)
    bool plainName;
    QString what; // for the messages
};

} // namespace

Result<PackageInfo> ParseDirectory(const QString& directoryText, const QString& packagePath,
                                   qint64 packageSize) {
    const auto invalid = [&](const QString& why) { return Error{Error::Kind::Format, packagePath, why}; };
    const QStringList fields = pf::SplitFields(directoryText);
    if (fields.isEmpty() || fields[0] != pf::SignatureText())
        return invalid(QStringLiteral("文件开头的标记不对,不是模板文件"));

    FieldWalker w(fields, packagePath);
    PackageInfo p;
    const QString fileName = QFileInfo(packagePath).fileName();
    p.templateName = fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
    p.templateType = QFileInfo(packagePath).suffix().right(3);

    qint64 movieOffset = 0, movieSize = 0, unused = 0, count = 0;
    // End of an embedded file within the package, else the package is refused.
    const auto within = [&](qint64 offset, qint64 size) { return offset + size <= packageSize; };

    const auto mo = w.number(1, &movieOffset), ms = w.number(2, &movieSize), du = w.number(3, &unused),
               fr = w.number(4, &unused), wi = w.number(5, &unused), he = w.number(6, &unused);
    if (!mo || !ms || !du || !fr || !wi || !he)
        return w.error();
    if (!within(movieOffset, movieSize))
        return invalid(QStringLiteral("动画超出了模板文件的结尾"));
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
            return w.fail(kTooFewFields).has_value();
        return true;
    };
    // Reads a section's count and items; each item's offset follows the one before. Calls
    // `add(item, offset)` for every item.
    const auto readSection = [&](const Section& section, auto add) -> Result<void> {
        if (!readCount(section.fieldsPerItem))
            return w.error();
        for (qint64 i = 0; i < count; ++i, idx += section.fieldsPerItem) {
            SectionItem item;
            const auto name = section.plainName ? w.plain(idx) : w.scrambled(idx);
            const auto type = w.scrambled(idx + 1), size = w.number(idx + 2, &item.bytes);
            const bool songTimes = section.fieldsPerItem == 5;
            const auto t1 = songTimes ? w.scrambled(idx + 3) : QString(),
                       t2 = songTimes ? w.scrambled(idx + 4) : QString();
            if (!name || !type || !size || !t1 || !t2)
                return w.error();
            if (!IsSafeFileName(*name) || (section.plainName && !IsSafeFileName(*type)))
                return invalid(QStringLiteral("%1的名字不安全").arg(section.what));
            if (!within(running, item.bytes))
                return invalid(QStringLiteral("%1超出了模板文件的结尾").arg(section.what));
            item.name = *name;
            item.type = *type;
            item.size = *size;
            item.time1 = *t1;
            item.time2 = *t2;
            add(item, QString::number(running));
            running += item.bytes;
        }
        return {};
    };

    Result<void> read =
        readSection({3, false, QStringLiteral("背景图片")}, [&](const SectionItem& i, const QString& at) {
            p.images.append({i.name, i.type, at, i.size});
        });
    if (read)
        read = readSection({5, true, QStringLiteral("歌曲")}, [&](const SectionItem& i, const QString& at) {
            p.songs.append({i.name, i.type, at, i.size, i.time1, i.time2});
        });
    if (read)
        read =
            readSection({3, true, QStringLiteral("歌词文件")}, [&](const SectionItem& i, const QString& at) {
                p.lyrics.append({i.name, i.type, at, i.size});
            });
    if (!read)
        return read.error();

    // D slots: the first D - 1 by the running index, the last from the last four
    // fields, which must lie after the count (so at least one slot always exists).
    if (!readCount(4))
        return w.error();
    const qint64 slots = std::max<qint64>(count, 1);
    if (fields.size() - idx < 4 * slots)
        return invalid(kTooFewFields);
    const auto readSlot = [&](qsizetype at, PackageInfo::Slot* s) -> bool {
        qint64 v = 0;
        const auto name = w.scrambled(at), type = w.scrambled(at + 1), wd = w.number(at + 2, &v),
                   ht = w.number(at + 3, &v);
        if (!name || !type || !wd || !ht)
            return false;
        if (!IsSafeFileName(*name))
            return w.fail(QStringLiteral("照片位置的名字不安全")).has_value();
        *s = {*name, *type, *wd, *ht};
        return true;
    };
    for (qint64 s = 0; s + 1 < count; ++s, idx += 4) {
        PackageInfo::Slot slot;
        if (!readSlot(idx, &slot))
            return w.error();
        p.slots.append(slot);
    }
    PackageInfo::Slot last;
    if (!readSlot(fields.size() - 4, &last))
        return w.error();
    p.slots.append(last);
    return p;
}

Result<PackageInfo> ReadPackage(const QString& packagePath) {
    const auto failed = [&](Error::Kind kind, const QString& why) { return Error{kind, packagePath, why}; };
    // Only regular files: opening a pipe would wait for a writer for ever.
    if (const QFileInfo info(packagePath); info.exists() && !info.isFile())
        return failed(Error::Kind::Read, QStringLiteral("不是普通文件"));
    QFile file(packagePath);
    if (!file.open(QIODevice::ReadOnly))
        return failed(Error::Kind::Read, FileErrorText(file));
    const qint64 size = file.size();
    if (size < pf::kDirectorySize)
        return failed(Error::Kind::Format, QStringLiteral("文件比模板目录还短,不是完整的模板文件"));
    if (!file.seek(size - pf::kDirectorySize))
        return failed(Error::Kind::Read, QStringLiteral("无法读取模板目录"));
    const QByteArray directory = file.read(pf::kDirectorySize);
    if (directory.size() != pf::kDirectorySize)
        return failed(Error::Kind::Read, QStringLiteral("无法读取模板目录"));
    return ParseDirectory(pf::DirectoryText(directory), packagePath, size);
}

Result<void> CutEmbeddedFile(const QString& packagePath, qint64 offset, qint64 size,
                             const QString& targetPath) {
    const auto readFailed = [&](const QString& why) { return Error{Error::Kind::Read, packagePath, why}; };
    const auto writeFailed = [&](const QFileDevice& out) {
        return Error{Error::Kind::Write, targetPath,
                     QStringLiteral("无法写入“%1”：%2").arg(targetPath, FileErrorText(out))};
    };
    if (const QFileInfo info(packagePath); info.exists() && !info.isFile())
        return readFailed(QStringLiteral("无法读取“%1”：不是普通文件").arg(packagePath));
    QFile in(packagePath);
    if (!in.open(QIODevice::ReadOnly))
        return readFailed(QStringLiteral("无法打开“%1”：%2").arg(packagePath, FileErrorText(in)));
    if (offset < 0 || size < 0 || offset > in.size() || size > in.size() - offset)
        return Error{
            Error::Kind::Argument, packagePath,
            QStringLiteral("“%3”中没有从第 %1 字节起的 %2 字节").arg(offset).arg(size).arg(packagePath)};
    if (!in.seek(offset))
        return readFailed(QStringLiteral("无法读取“%1”：%2").arg(packagePath, FileErrorText(in)));
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        return writeFailed(out);
    constexpr qint64 kBlock = 256 * 1024;
    QByteArray buffer(static_cast<qsizetype>(std::min(kBlock, std::max<qint64>(size, 1))), Qt::Uninitialized);
    qint64 left = size;
    while (left > 0) {
        const qint64 want = std::min<qint64>(left, buffer.size());
        const qint64 got = in.read(buffer.data(), want);
        if (got != want)
            return readFailed(got < 0 ? QStringLiteral("无法读取“%1”：%2").arg(packagePath, FileErrorText(in))
                                      : QStringLiteral("无法读取“%1”：文件提前结束").arg(packagePath));
        if (out.write(buffer.constData(), got) != got)
            return writeFailed(out);
        left -= got;
    }
    if (!out.commit())
        return writeFailed(out);
    return {};
}

} // namespace lumivex
