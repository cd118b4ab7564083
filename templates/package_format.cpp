/*
 * Converts between the bytes of a template package directory and its fields. Reading goes through
 * DirectoryText, which evens out line ends and decodes GBK, then SplitFields, then one of the two
 * field decoders. Both code tables come from the same pair of strings, so encoding and decoding
 * stay inverse. The mark functions serve the other end of the package, its leading clip.
 */
#include "templates/package_format.h"

#include <QHash>

namespace lumivex::package_format {

namespace {

// Our own values: the signature and the 28 code characters, each paired with the
// plain character at the same position of kPlain.
constexpr char16_t kSignature[] = u"露米维克斯电子相册模板包目录签名标识文本版";
constexpr char16_t kCodes[] = u"甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥春夏秋冬梅兰";
constexpr char16_t kPlain[] = u"0123456789.,:ABCDEGJLMNPRSTZ";
// std::size counts the terminating zero too, so these are one more than the lengths 21 and 28 used
// below.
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

} // namespace

QString SignatureText() {
    return QString::fromUtf16(kSignature, 21);
}

QByteArray PackageMark() {
    const QByteArray text = QByteArrayLiteral("LUMIVEX TEMPLATE PACKAGE");
    // The text has 24 characters, so 8 bytes of 0xff fill the payload to 32.
    const QByteArray payload = text + QByteArray(32 - text.size(), '\xff');
    // The length counts the payload only, high byte first: 32 becomes 00 20, and the whole packet
    // is 38 bytes.
    return QByteArrayLiteral("\x00\x00\x01\xbe") + char(payload.size() >> 8) + char(payload.size() & 0xff) +
           payload;
}

qsizetype PackageMarkOffset(QByteArrayView clipStart) {
    // Byte 13 is read below, hence the minimum of 14. The explicit length 4 is needed because the
    // start code begins with zero bytes.
    if (clipStart.size() < 14 || !clipStart.startsWith(QByteArrayView("\x00\x00\x01\xba", 4)))
        return 0;
    const auto byte = [&](int i) { return quint8(clipStart[i]); };
    if ((byte(4) >> 4) == 0x2) // MPEG-1 pack header
        return 12;
    // The low three bits of byte 13 count the stuffing bytes: 0xFA gives 2, so the mark goes at
    // offset 16.
    if ((byte(4) >> 6) == 0x1) // MPEG-2 pack header and its stuffing
        return 14 + (byte(13) & 7);
    return 0;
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
        // One character without a code, such as 'K', fails the whole field, so no text is lost
        // unnoticed.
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
        // A CR is dropped only right before an LF; one that ends the bytes without an LF stays as
        // content.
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
        // Two separators in a row give an empty field, so later fields keep their positions.
        fields.append(directoryText.mid(start, sep - start));
        start = sep + 1;
    }
    return fields;
}

} // namespace lumivex::package_format
