// Arbitrary bytes as a template package: read its directory and, when it is
// valid, cut every embedded file it names.
#include "templates/package_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    // The name is the same on every run and the directory is static, so each input overwrites the
    // one before.
    const QString path = dir.path() + QStringLiteral("/input.mpg");
    {
        // The inner scope closes the file, which flushes its buffer before ReadPackage opens the
        // same path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const lumivex::Result<lumivex::PackageInfo> r = lumivex::ReadPackage(path);
    if (!r)
        return 0;
    const QString target = dir.path() + QStringLiteral("/cut.dll");
    const lumivex::PackageInfo& p = *r;
    // Offsets and sizes are held as text; toLongLong yields 0 for text that is not a number, so
    // CutEmbeddedFile is called even then.
    const auto cut = [&](const QString& at, const QString& bytes) {
        static_cast<void>(lumivex::CutEmbeddedFile(path, at.toLongLong(), bytes.toLongLong(), target));
    };
    cut(p.movieOffset, p.movieSize);
    for (const auto& i : p.images)
        cut(i.offset, i.size);
    for (const auto& s : p.songs)
        cut(s.offset, s.size);
    for (const auto& l : p.lyrics)
        cut(l.offset, l.size);
    return 0;
}
