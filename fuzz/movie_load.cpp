// Loads arbitrary bytes as a movie and renders a few frames of it, small and letterboxed.
#include "platform/movie_player.h"

#include <QImage>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lumivex::MoviePlayer* player = [] {
        auto* p = new lumivex::MoviePlayer;
        p->setSize({64, 40});
        return p;
    }();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Assets resolve into an empty folder: the loader must cope with missing pictures too.
    if (!player->setMovieData(bytes, QStringLiteral("/nonexistent-lumivex-fuzz/")))
        return 0;
    QImage frame;
    for (int f : {0, player->totalFrames() / 2, player->totalFrames() - 1, player->totalFrames() + 5}) {
        player->setFrameNum(f);
        player->drawTo(frame);
    }
    return 0;
}
