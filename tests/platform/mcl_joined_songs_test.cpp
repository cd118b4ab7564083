// Songs whose format changes part-way: two MP3 files joined byte for byte, as users make
// them. The audio reader must follow every change of layout and rate.
#include "mcl_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// A 440 Hz MP3 at a constant bit rate, as most joined songs are.
const QStringList kMp3At128k{"-c:a", "libmp3lame", "-b:a", "128k"};

bool Join(const QStringList& parts, const QString& path) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    for (const QString& part : parts) {
        QFile in(part);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        out.write(in.readAll());
    }
    return true;
}

// Pitch between two times, from the zero crossings of the tone.
double Frequency(const std::vector<qint16>& pcm, double from, double to) {
    const int a = int(from * 8000), b = std::min<int>(int(to * 8000), int(pcm.size()));
    int crossings = 0;
    for (int i = a + 1; i < b; ++i)
        crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
    return b > a ? crossings / 2.0 / ((b - a) / 8000.0) : 0.0;
}

double Loudness(const std::vector<qint16>& pcm, double from, double to) {
    const int a = int(from * 8000), b = std::min<int>(int(to * 8000), int(pcm.size()));
    double sum = 0;
    for (int i = a; i < b; ++i)
        sum += double(pcm[i]) * pcm[i];
    return b > a ? std::sqrt(sum / (b - a)) : 0.0;
}

TEST(MclJoinedSongs, LayoutAndRateChangesInsideASongKeepPitchAndLength) {
    struct Case {
        const char* name;
        int rate1, channels1, rate2, channels2;
    } cases[] = {
        {"stereo then mono", 44100, 2, 44100, 1},
        {"mono then stereo", 44100, 1, 44100, 2},
        {"22 kHz then 44.1 kHz", 22050, 2, 44100, 2},
        {"48 kHz mono then 22 kHz stereo", 48000, 1, 22050, 2},
    };
    QTemporaryDir dir;
    QImage picture(352, 288, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString bmp = dir.filePath("p.bmp");
    ASSERT_TRUE(picture.save(bmp));
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString first = dir.filePath(QString("a%1.mp3").arg(n)),
                      second = dir.filePath(QString("b%1.mp3").arg(n));
        MakeTone(first, {.seconds = 1.0, .rate = c.rate1, .channels = c.channels1, .encoder = kMp3At128k});
        MakeTone(second, {.seconds = 1.0, .rate = c.rate2, .channels = c.channels2, .encoder = kMp3At128k});
        const QString joined = dir.filePath(QString("joined%1.mp3").arg(n));
        ASSERT_TRUE(Join({first, second}, joined));
        for (const char* format : {"vcd", "avi"}) {
            SCOPED_TRACE(format);
            ConvertJob job;
            job.pictures.assign(60, bmp.toStdString()); // 2.4 s of pictures, 2 s of song
            job.songs = {joined.toStdString()};
            if (QString(format) == "vcd")
                job.preset = std::make_pair(kMclPresetVcd, kMclStandardPal);
            job.output =
                dir.filePath(QString("out%1.%2").arg(n).arg(format == QString("vcd") ? "mpg" : "avi"))
                    .toStdString();
            const ConvertRecord rec = Convert(job);
            ASSERT_EQ(rec.error, kMclErrorNone) << rec.errorText;
            const QString out = QString::fromStdString(job.output);
            EXPECT_EQ(DecodeErrors(out), "");
            const std::vector<qint16> pcm = DecodeMono8k(out);
            // Both halves at their pitch: a rate followed wrongly plays an octave off.
            EXPECT_NEAR(Frequency(pcm, 0.2, 0.9), 440, 15);
            EXPECT_NEAR(Frequency(pcm, 1.2, 1.9), 440, 15);
            // The tone lasts 2 s, then silence to the end of the pictures.
            EXPECT_GT(Loudness(pcm, 1.2, 1.9), 1000);
            EXPECT_LT(Loudness(pcm, 2.15, 2.35), 50);
        }
        ++n;
    }
}

} // namespace
