// LRC files are outside input: the parser and the lookup must take any bytes.
#include "lyrics/lrc_parser.h"

#include "model/project.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumivex::Project project;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    lumivex::ParseLrcBytes(project, bytes);
    const lumivex::TextTable& table = project.form12.suiListView3;
    if (table.count() < 1 || table.caption(0) != QStringLiteral("00:00"))
        __builtin_trap();
    for (int r = 0; r < table.count(); ++r)
        (void)lumivex::LookupLyric(project, table.caption(r).left(5));
    return 0;
}
