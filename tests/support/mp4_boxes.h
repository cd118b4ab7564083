#pragma once

#include <QFile>
#include <QStringList>

namespace lumivex::test {

// The types of an MP4 file's top-level boxes, in file order ("ftyp", "moov", "mdat" ...).
// Empty when the file cannot be read; "?" ends the list at a damaged box.
inline QStringList Mp4TopLevelBoxes(const QString& path) {
    QFile f(path);
    QStringList types;
    if (!f.open(QIODevice::ReadOnly))
        return types;
    const qint64 end = f.size();
    qint64 at = 0;
    while (at + 8 <= end) {
        f.seek(at);
        const QByteArray head = f.read(16);
        auto be = [&](int from, int bytes) {
            quint64 v = 0;
            for (int i = 0; i < bytes; ++i)
                v = v << 8 | quint8(head[from + i]);
            return v;
        };
        quint64 size = be(0, 4);
        if (size == 1 && head.size() >= 16)
            size = be(8, 8);
        else if (size == 0)
            size = quint64(end - at);
        if (size < 8 || at + qint64(size) > end) {
            types << QStringLiteral("?");
            break;
        }
        types << QString::fromLatin1(head.mid(4, 4));
        at += qint64(size);
    }
    return types;
}

} // namespace lumivex::test
