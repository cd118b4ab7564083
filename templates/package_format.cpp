#include "templates/package_format.h"

#include <QHash>
#include <cerrno>
#include <iconv.h>

namespace lumivex::package_format {

namespace {

// Our own values: the signature and the 28 code characters, each paired with the
// plain character at the same position of kPlain.
constexpr char16_t kSignature[] = u"露米维克斯电子相册模板包目录签名标识文本版";
constexpr char16_t kCodes[] = u"甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥春夏秋冬梅兰";
constexpr char16_t kPlain[] = u"0123456789.,:ABCDEGJLMNPRSTZ";
static_assert(std::size(kSignature) == 22, "signature: 21 characters");
static_assert(std::size(kCodes) == 29 && std::size(kPlain) == 29, "code table: 28 pairs");

const QHash<QChar, QChar>& decodeTable() {
    static const QHash<QChar, QChar> table = [] {
        QHash<QChar, QChar> t;
        for (int i = 0; i < 28; ++i)
            t.insert(QChar(kCodes[i]), QChar(kPlain[i]));
        return t;
    }();
    return table;
}

const QHash<QChar, QChar>& encodeTable() {
    static const QHash<QChar, QChar> table = [] {
        QHash<QChar, QChar> t;
        for (int i = 0; i < 28; ++i)
            t.insert(QChar(kPlain[i]), QChar(kCodes[i]));
        return t;
    }();
    return table;
}

class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (ok())
            iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

} // namespace

QString SignatureText() {
    return QString::fromUtf16(kSignature, 21);
}

QString PlainAlphabet() {
    return QString::fromUtf16(kPlain, 28);
}

QString DecodeScrambledField(const QString& field) {
    const auto& table = decodeTable();
    QString out;
    for (QChar c : field) {
        const auto it = table.constFind(c);
        if (it != table.constEnd())
            out.append(*it);
    }
    return out;
}

std::optional<QString> EncodeScrambledField(const QString& plain) {
    const auto& table = encodeTable();
    QString out;
    for (QChar c : plain.toUpper()) {
        const auto it = table.constFind(c);
        if (it == table.constEnd())
            return std::nullopt;
        out.append(*it);
    }
    return out;
}

QString DecodePlainField(const QString& field) {
    QString out = field;
    out.remove(kFieldSeparator);
    return out;
}

QString GbkToUnicode(QByteArrayView bytes) {
    Iconv cd("UTF-8", "GBK");
    if (!cd.ok())
        return QString::fromLatin1(bytes.data(), bytes.size());
    QByteArray out;
    out.resize(bytes.size() * 3 + 8);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: every GBK byte gives at most 3 UTF-8 bytes
        // A byte that starts no character: mark it and go on with the next byte.
        static constexpr char kReplacement[] = "\xEF\xBF\xBD";
        if (dstLeft < 3)
            break;
        std::copy(kReplacement, kReplacement + 3, dst);
        dst += 3;
        dstLeft -= 3;
        ++in;
        --inLeft;
        iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<qsizetype>(dst - out.data()));
    return QString::fromUtf8(out);
}

std::optional<QByteArray> UnicodeToGbk(const QString& text) {
    Iconv cd("GBK", "UTF-8");
    if (!cd.ok())
        return std::nullopt;
    QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.resize(utf8.size() * 2 + 8);
    char* in = utf8.data();
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    if (iconv(cd.get(), &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return std::nullopt;
    out.resize(static_cast<qsizetype>(dst - out.data()));
    return out;
}

QString DirectoryText(QByteArrayView bytes) {
    // Line ends become CR LF first, then one decode: a GBK trail byte is never CR or
    // LF, so this equals decoding line by line.
    QByteArray lines;
    lines.reserve(bytes.size() + 64);
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        qsizetype lineEnd = end;
        if (end < bytes.size() && lineEnd > start && bytes[lineEnd - 1] == '\r')
            --lineEnd;
        lines.append(bytes.sliced(start, lineEnd - start));
        lines.append("\r\n", 2);
        start = next;
    }
    return GbkToUnicode(lines);
}

QStringList SplitFields(const QString& directoryText) {
    QStringList fields;
    qsizetype start = 0;
    for (;;) {
        const qsizetype sep = directoryText.indexOf(kFieldSeparator, start);
        if (sep < 0)
            break;
        fields.append(directoryText.mid(start, sep - start));
        start = sep + 1;
    }
    return fields;
}

} // namespace lumivex::package_format
