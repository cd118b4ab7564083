// Arbitrary bytes as a template package: read its directory and, when it is
// valid, cut every embedded file it names.
#include "templates/package_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/input.mpg");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const lumivex::PackageReadResult r = lumivex::ReadPackage(path);
    if (!r.valid)
        return 0;
    const QString target = dir.path() + QStringLiteral("/cut.dll");
    const lumivex::PackageInfo& p = r.package;
    lumivex::CutEmbeddedFile(path, p.movieOffset.toLongLong(), p.movieSize.toLongLong(), target);
    for (const auto& i : p.images)
        lumivex::CutEmbeddedFile(path, i.offset.toLongLong(), i.size.toLongLong(), target);
    for (const auto& s : p.songs)
        lumivex::CutEmbeddedFile(path, s.offset.toLongLong(), s.size.toLongLong(), target);
    for (const auto& l : p.lyrics)
        lumivex::CutEmbeddedFile(path, l.offset.toLongLong(), l.size.toLongLong(), target);
    return 0;
}
