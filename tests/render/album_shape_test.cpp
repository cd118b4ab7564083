// Albums of every shape (4:3, 16:9, 9:16) rendered in every format through the core, checked
// with ffprobe (frame size, display aspect), dvdauthor (DVD) and vcdimager, and mixed albums
// whose templates of other shapes must sit whole in the middle of the frame.
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "render/render_job.h"
#include "render/render_session.h"
#include "render_fixtures.h"
#include "templates/template_import.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

constexpr int kFrames = 10; // album frames of each template

struct Album : AlbumOnDrive<> {
    void addTemplates(const QList<QSize>& stages) {
        QStringList packages;
        const QColor colours[] = {QColor(20, 40, 200), QColor(200, 40, 30), QColor(30, 170, 60)};
        for (int i = 0; i < stages.size(); ++i) {
            TinyTemplate t;
            t.name = QStringLiteral("t%1").arg(i + 1);
            t.frames = kFrames;
            t.width = stages[i].width();
            t.height = stages[i].height();
            t.background = colours[i % 3];
            packages << MakeTemplatePackage(work.path(), t);
        }
        ImportTemplates(project, packages, host, [this] { AssignAndFitPhotos(project, host); });
        ASSERT_EQ(project.moban_suiListView.count(), stages.size());
        ImportPhotos(project, {MakePhoto(path(QStringLiteral("p.jpg")), 400, 300, QColor(240, 200, 40))},
                     host);
    }
};

double Ratio(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(':'));
    return parts.size() == 2 && parts[1].toDouble() > 0 ? parts[0].toDouble() / parts[1].toDouble() : 0;
}

// Where a decoded frame shows anything but black, measured along its middle row and column.
QRect Lit(const QImage& frame) {
    auto lit = [&](int x, int y) { return qGray(frame.pixel(x, y)) > 28; };
    int left = 0, right = frame.width() - 1, top = 0, bottom = frame.height() - 1;
    const int midY = frame.height() / 2, midX = frame.width() / 2;
    while (left < right && !lit(left, midY))
        ++left;
    while (right > left && !lit(right, midY))
        --right;
    while (top < bottom && !lit(midX, top))
        ++top;
    while (bottom > top && !lit(midX, bottom))
        --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The template at album frame `index` shows whole, centred, at its own shape (`shownAspect`, a
// TV stage on a disc 4:3) in a frame that displays at `frameAspect`.
void ExpectCentredWhole(const QImage& frame, double frameAspect, double shownAspect) {
    ASSERT_FALSE(frame.isNull());
    const QRect lit = Lit(frame);
    // Equal bars; the codec may soften an edge by a pixel.
    EXPECT_NEAR(lit.left(), frame.width() - 1 - lit.right(), 2) << "left and right bars";
    EXPECT_NEAR(lit.top(), frame.height() - 1 - lit.bottom(), 2) << "top and bottom bars";
    const double aspect =
        frameAspect * (double(lit.width()) / frame.width()) / (double(lit.height()) / frame.height());
    EXPECT_NEAR(aspect, shownAspect, shownAspect * 0.02) << "shown shape";
    // Whole: it touches two opposite edges of the frame (no smaller than it needs to be).
    EXPECT_TRUE(lit.width() >= frame.width() - 3 || lit.height() >= frame.height() - 3)
        << lit.width() << "x" << lit.height() << " in " << frame.width() << "x" << frame.height();
}

struct ShapeCase {
    const char* name;
    QSize stage;
    const char* format;
    const char* tv;
    int quality;
    int lines;
    QSize frame;
    double displayAspect; // what ffprobe says the frame shows at
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class AlbumShapeFormats : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(AlbumShapeFormats, FrameSizeDisplayAspectAndTheStageWholeInTheMiddle) {
    const ShapeCase c = GetParam();
    Album album;
    album.project.tvStandard = QString::fromLatin1(c.tv);
    album.project.qualitySetting = c.quality;
    album.addTemplates({c.stage});

    RenderJob job(album.project, album.host);
    const RenderJob::Result r =
        job.run(QString::fromLatin1(c.format), album.path(QStringLiteral("album")), c.lines);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString() << "\n"
                        << job.session().lstProgress.lines().join(QLatin1Char('\n')).toStdString();

    const ProbeInfo probe = Probe(r.outputPath);
    EXPECT_EQ(QSize(probe.width, probe.height), c.frame);
    EXPECT_NEAR(Ratio(probe.video.value(QStringLiteral("display_aspect_ratio")).toString()), c.displayAspect,
                c.displayAspect * 0.01); // MPEG-1 codes the pixel shape from a table
    EXPECT_TRUE(AuthoringToolAccepts(r.outputPath, QString::fromLatin1(c.format), QString::fromLatin1(c.tv),
                                     album.work.path()));
    if (QLatin1String(c.format) == QLatin1String("DVD")) {
        // The title set dvdauthor wrote says how it shows: video attributes at 0x200 of the
        // title set's IFO, aspect in bits 3-2 (0 4:3, 3 16:9).
        QFile ifo(album.work.path() + QStringLiteral("/dvd/VIDEO_TS/VTS_01_0.IFO"));
        ASSERT_TRUE(ifo.open(QIODevice::ReadOnly));
        const QByteArray bytes = ifo.readAll();
        ASSERT_GT(bytes.size(), 0x200);
        EXPECT_EQ((uchar(bytes[0x200]) >> 2) & 3, c.displayAspect > 1.5 ? 3 : 0);
    }

    // A TV stage shows 4:3 wherever the frame is shown 4:3 (discs, AVI); MP4 keeps square pixels.
    const bool fourThree = c.stage == QSize(720, 576) && QLatin1String(c.format) != QLatin1String("MP4");
    const double shown = fourThree ? 4.0 / 3.0 : double(c.stage.width()) / c.stage.height();
    ExpectCentredWhole(ExtractFrames(r.outputPath, {kFrames / 2}).value(0), c.displayAspect, shown);
}

const QSize kWide(1920, 1080), kTall(1080, 1920), kTv(720, 576);

INSTANTIATE_TEST_SUITE_P(
    EveryShapeEveryFormat, AlbumShapeFormats,
    ::testing::Values(ShapeCase{"WideVcd", kWide, "VCD", "PAL", 0, 0, {352, 288}, 4.0 / 3.0},
                      ShapeCase{"WideSvcd", kWide, "SVCD", "NTSC", 0, 0, {480, 480}, 16.0 / 9.0},
                      ShapeCase{"WideDvdPal", kWide, "DVD", "PAL", 1, 0, {720, 576}, 16.0 / 9.0},
                      ShapeCase{"WideDvdNtsc", kWide, "DVD", "NTSC", 0, 0, {720, 480}, 16.0 / 9.0},
                      ShapeCase{"WideMp4", kWide, "MP4", "PAL", 0, 0, {1280, 720}, 16.0 / 9.0},
                      ShapeCase{"WideMp41080", kWide, "MP4", "PAL", 0, 1080, {1920, 1080}, 16.0 / 9.0},
                      ShapeCase{"WideAvi", kWide, "AVI", "PAL", 1, 0, {1280, 720}, 16.0 / 9.0},
                      ShapeCase{"TallVcd", kTall, "VCD", "NTSC", 0, 0, {352, 240}, 4.0 / 3.0},
                      ShapeCase{"TallSvcd", kTall, "SVCD", "PAL", 0, 0, {480, 576}, 16.0 / 9.0},
                      ShapeCase{"TallDvd", kTall, "DVD", "PAL", 0, 0, {720, 576}, 16.0 / 9.0},
                      ShapeCase{"TallMp4", kTall, "MP4", "PAL", 0, 0, {720, 1280}, 9.0 / 16.0},
                      ShapeCase{"TallMp41080", kTall, "MP4", "PAL", 1, 0, {1080, 1920}, 9.0 / 16.0},
                      ShapeCase{"TallAvi", kTall, "AVI", "NTSC", 0, 0, {720, 1280}, 9.0 / 16.0},
                      ShapeCase{"TvDvd", kTv, "DVD", "PAL", 0, 0, {720, 576}, 4.0 / 3.0},
                      ShapeCase{"TvMp4", kTv, "MP4", "PAL", 0, 0, {900, 720}, 5.0 / 4.0},
                      ShapeCase{"TvAviHigh", kTv, "AVI", "PAL", 1, 0, {720, 576}, 4.0 / 3.0},
                      ShapeCase{"TvAviNtsc", kTv, "AVI", "NTSC", 0, 0, {720, 480}, 4.0 / 3.0}),
    [](const auto& test) { return std::string(test.param.name); });

// An album takes its first template's shape; later templates of other shapes are fitted whole
// and centred, bars equal on both sides.
struct MixedCase {
    const char* name;
    const char* format;
    QList<QSize> stages;
    QSize frame;
    double displayAspect;
    bool tvStageIsFourThree; // a disc shows a TV stage 4:3
};

void PrintTo(const MixedCase& c, std::ostream* os) {
    *os << c.name;
}

class MixedAlbum : public ::testing::TestWithParam<MixedCase> {};

TEST_P(MixedAlbum, OtherShapesSitWholeInTheMiddle) {
    const MixedCase c = GetParam();
    Album album;
    album.addTemplates(c.stages);
    RenderJob job(album.project, album.host);
    const RenderJob::Result r = job.run(QString::fromLatin1(c.format), album.path(QStringLiteral("album")));
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    const ProbeInfo probe = Probe(r.outputPath);
    ASSERT_EQ(QSize(probe.width, probe.height), c.frame);
    QList<int> middles;
    for (int i = 0; i < c.stages.size(); ++i)
        middles << i * kFrames + kFrames / 2;
    const QList<QImage> frames = ExtractFrames(r.outputPath, middles);
    ASSERT_EQ(frames.size(), c.stages.size());
    for (int i = 0; i < c.stages.size(); ++i) {
        SCOPED_TRACE(testing::Message()
                     << "template " << i + 1 << ": " << c.stages[i].width() << "x" << c.stages[i].height());
        const double shown = c.tvStageIsFourThree && c.stages[i] == kTv
                                 ? 4.0 / 3.0
                                 : double(c.stages[i].width()) / c.stages[i].height();
        ExpectCentredWhole(frames[i], c.displayAspect, shown);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FirstTemplateDecides, MixedAlbum,
    ::testing::Values(
        MixedCase{"WideMp4", "MP4", {kWide, kTv, kTall, QSize(352, 288)}, {1280, 720}, 16.0 / 9.0, false},
        MixedCase{"TallMp4", "MP4", {kTall, kWide, kTv}, {720, 1280}, 9.0 / 16.0, false},
        MixedCase{"TvMp4", "MP4", {kTv, QSize(352, 288), kWide, kTall}, {900, 720}, 5.0 / 4.0, false},
        MixedCase{"WideDvd", "DVD", {kWide, kTv, kTall}, {720, 576}, 16.0 / 9.0, true}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace lumivex::test
