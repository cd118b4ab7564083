#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/movie_player.h"
#include "platform/stage_fit.h"
#include "storage/paths.h"
#include "support/build_paths.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"
#include "templates/package_reader.h"
#include "templates/template_import.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using namespace lumivex;
using namespace lumivex::test;

namespace {

const QString kSources = SourceDir() + QStringLiteral("/data/templates");

// Every template source of data/templates: the gallery and the three samples.
QStringList templateNames() {
    return QDir(kSources).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QJsonObject readJson(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The largest value a transform property takes (x and y of a scale), over its keyframes.
QPointF largestScale(const QJsonObject& ks) {
    const QJsonObject s = ks.value("s").toObject();
    if (s.isEmpty())
        return {1, 1};
    QPointF most(0, 0);
    auto take = [&most](const QJsonArray& v) {
        most.setX(std::max(most.x(), std::abs(v.at(0).toDouble()) / 100));
        most.setY(std::max(most.y(), std::abs(v.at(1).toDouble()) / 100));
    };
    if (s.value("a").toInt() == 1) {
        for (const QJsonValue& key : s.value("k").toArray())
            if (key.toObject().contains("s"))
                take(key.toObject().value("s").toArray());
    } else {
        take(s.value("k").toArray());
    }
    return most;
}

// The frame a stage is drawn at in 720-line albums of its shape: 720 x 576 for the TV shapes,
// 1280 x 720 wide and 720 x 1280 vertical.
QSizeF referenceFrame(const QJsonObject& movie) {
    switch (StageShapeOf(movie.value("w").toInt(), movie.value("h").toInt())) {
    case StageShape::Wide:
        return {1280, 720};
    case StageShape::Tall:
        return {720, 1280};
    case StageShape::Standard:
        break;
    }
    return {720, 576};
}

// The most a slot's picture is drawn at in the reference frame: its asset's size times the
// largest scale of its layer and of every parent (keyframes are eased without overshoot).
QHash<QString, QSizeF> drawnAtDvdSize(const QJsonObject& movie) {
    QHash<QString, QSizeF> assetSize;
    QHash<QString, QString> assetFile;
    for (const QJsonValue& a : movie.value("assets").toArray()) {
        const QJsonObject o = a.toObject();
        assetSize.insert(o.value("id").toString(), QSizeF(o.value("w").toDouble(), o.value("h").toDouble()));
        assetFile.insert(o.value("id").toString(), o.value("p").toString());
    }
    QHash<int, QJsonObject> byIndex;
    const QJsonArray layers = movie.value("layers").toArray();
    for (const QJsonValue& l : layers)
        byIndex.insert(l.toObject().value("ind").toInt(), l.toObject());
    const QSizeF frame = referenceFrame(movie);
    const double toDvdX = frame.width() / movie.value("w").toDouble(),
                 toDvdY = frame.height() / movie.value("h").toDouble();
    QHash<QString, QSizeF> drawn;
    for (const QJsonValue& l : layers) {
        QJsonObject layer = l.toObject();
        if (layer.value("ty").toInt() != 2)
            continue;
        const QString id = layer.value("refId").toString();
        QPointF scale(toDvdX, toDvdY);
        for (int depth = 0; depth < 10; ++depth) {
            const QPointF s = largestScale(layer.value("ks").toObject());
            scale = QPointF(scale.x() * s.x(), scale.y() * s.y());
            if (!layer.contains("parent"))
                break;
            layer = byIndex.value(layer.value("parent").toInt());
        }
        const QSizeF size(assetSize.value(id).width() * scale.x(), assetSize.value(id).height() * scale.y());
        QSizeF& most = drawn[assetFile.value(id)];
        most = most.expandedTo(size);
    }
    return drawn;
}

TEST(Gallery, SlotsKeepWholePhotosWithEnoughPixelsForDvd) {
    const QStringList names = templateNames();
    ASSERT_GE(names.size(), 24) << "the gallery and the samples";
    int wide = 0, tall = 0;
    for (const QString& name : names) {
        const QJsonObject m = readJson(kSources + "/" + name + "/template.json");
        const StageShape shape = StageShapeOf(m.value("width").toInt(), m.value("height").toInt());
        wide += shape == StageShape::Wide && m.value("width").toInt() == 1920;
        tall += shape == StageShape::Tall && m.value("height").toInt() == 1920;
    }
    EXPECT_GE(wide, 6) << "1920 x 1080 templates";
    EXPECT_GE(tall, 4) << "1080 x 1920 templates";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QJsonObject manifest = readJson(kSources + "/" + name + "/template.json");
        const QJsonObject movie = readJson(kSources + "/" + name + "/movie.json");
        const int frames = manifest.value("durationFrames").toInt();
        EXPECT_GE(frames, 250);
        EXPECT_LE(frames, 500);
        const QHash<QString, QSizeF> drawn = drawnAtDvdSize(movie);
        for (const QJsonValue& v : manifest.value("slots").toArray()) {
            const QJsonObject slot = v.toObject();
            const QString file = slot.value("name").toString();
            SCOPED_TRACE(file.toStdString());
            const QSize size(slot.value("width").toInt(), slot.value("height").toInt());
            ASSERT_TRUE(drawn.contains(file)) << "the movie shows every slot";
            QSize picture(kPngWorkingSize); // a png slot's picture is the whole canvas
            if (slot.value("type").toString() == "jpg") {
                for (const QSize photo : {QSize(4000, 3000), QSize(3000, 4000)}) {
                    const SlotCrop crop = PredictJpgSlotCrop(photo, size);
                    EXPECT_GE(std::max(crop.keptWidth, crop.keptHeight), 0.75)
                        << "of a " << photo.width() << "x" << photo.height() << " photo";
                }
                // A photo of the slot's own shape gives its picture.
                const QSize own = size.width() >= size.height() ? QSize(4000, 3000) : QSize(3000, 4000);
                picture = PredictJpgSlotCrop(own, size).picture;
            }
            EXPECT_GE(picture.width() + 1, drawn.value(file).width());
            EXPECT_GE(picture.height() + 1, drawn.value(file).height());
        }
    }
}

// The whole gallery imported into a throw-away data root with `photos` fitted into its slots.
struct ImportedGallery {
    TempDrive drive;
    Project project;
    RecordingJobHost host;
    QStringList names = templateNames();

    ::testing::AssertionResult import(const QStringList& photos) {
        drive.prepare(project);
        QStringList packages;
        for (const QString& n : names)
            packages << BinaryDir() + QStringLiteral("/data/templates/") + n + ".mpg";
        const TemplateImportResult r = ImportTemplates(project, packages, host);
        if (r.imported != names.size())
            return ::testing::AssertionFailure() << r.details().join("\n").toStdString();
        ImportPhotos(project, photos, host);
        if (project.daoruzhaopian_suiListView.count() != photos.size())
            return ::testing::AssertionFailure()
                   << "photos imported: " << project.daoruzhaopian_suiListView.count();
        return ::testing::AssertionSuccess();
    }
    // Template n's movie (1-based) cut out of its package into its template folder.
    ::testing::AssertionResult load(int n, MoviePlayer& player) {
        const TextTable& t = project.moban_suiListView;
        if (!CutEmbeddedFile(t.subItem(n - 1, TemplateColumn::PackagePath),
                             t.subItem(n - 1, TemplateColumn::MovieOffset).toLongLong(),
                             t.subItem(n - 1, TemplateColumn::MovieSize).toLongLong(),
                             TemplateMoviePath(project, n)))
            return ::testing::AssertionFailure() << "cannot cut the movie";
        if (const Result<void> loaded = player.setMovie(TemplateMoviePath(project, n)); !loaded)
            return ::testing::AssertionFailure() << loaded.detail().toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST(Gallery, EveryTemplateImportsFitsPhotosOfEveryShapeAndShowsThem) {
    ImportedGallery g;
    QTemporaryDir work;
    // LUMIVEX_DUMP_TEMPLATE_FRAMES=DIR writes frames of each template, with the demo photos
    // only, for docs/templates.md.
    const QString dump = qEnvironmentVariable("LUMIVEX_DUMP_TEMPLATE_FRAMES");
    QStringList photos = PhotosOfEveryShape(work.path());
    ASSERT_GE(photos.size(), 12);
    if (!dump.isEmpty())
        photos = photos.mid(0, photos.size() - 2);
    ASSERT_TRUE(g.import(photos));
    const QStringList& names = g.names;

    const TextTable& slots = g.project.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row)
        EXPECT_EQ(slots.subItem(row, SlotColumn::Fitted), "1") << "slot " << row << " fitted";
    for (int n = 1; n <= names.size(); ++n) {
        SCOPED_TRACE(names[n - 1].toStdString());
        MoviePlayer player;
        ASSERT_TRUE(g.load(n, player));
        // Shown in a frame of its own shape (wide and vertical ones at 432 lines across).
        const QSize shown = StageShapeOf(player.movieSize()) == StageShape::Wide   ? QSize(768, 432)
                            : StageShapeOf(player.movieSize()) == StageShape::Tall ? QSize(432, 768)
                                                                                   : QSize(720, 576);
        player.setSize(shown);
        const QPoint centre(shown.width() / 2, shown.height() / 2);
        // The gallery's templates join through black at both ends; none is black in the middle.
        if (!QStringList({"Lullaby", "Seaside", "Spring"}).contains(names[n - 1])) {
            player.setFrameNum(0);
            EXPECT_TRUE(Near(AverageColour(player.grab(), centre, 20), Qt::black, 8));
            player.setFrameNum(player.totalFrames() - 1);
            EXPECT_TRUE(Near(AverageColour(player.grab(), centre, 20), Qt::black, 8));
        }
        if (!dump.isEmpty())
            for (int k = 1; k <= 3; ++k) {
                player.setFrameNum(player.totalFrames() * k / 4);
                player.grab().save(QStringLiteral("%1/%2_%3.png").arg(dump, names[n - 1]).arg(k));
            }
        player.setFrameNum(player.totalFrames() / 2);
        const QImage middle = player.grab();
        int dark = 0;
        for (int y = 0; y < middle.height(); y += 8)
            for (int x = 0; x < middle.width(); x += 8)
                dark += qGray(middle.pixel(x, y)) < 12;
        EXPECT_LT(dark, (middle.width() / 8) * (middle.height() / 8) / 2);
    }
}

// Mean absolute difference of two pictures of one size, per channel, in 0..255.
double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            sum += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
    }
    return double(sum) / (3.0 * x.width() * x.height());
}

// The steps of a template's motion: the mean difference between consecutive frames drawn by the
// movie player at 180 x 144, the join from the previous template's last frame first and the join
// into the next template's first frame last.
struct Motion {
    std::vector<double> steps;
    QImage first, last;
};

Motion SampleMotion(MoviePlayer& player) {
    Motion m;
    player.setSize(QSize(180, 144));
    QImage previous;
    for (int f = 0; f < player.totalFrames(); ++f) {
        player.setFrameNum(f);
        QImage now = player.grab();
        if (f == 0)
            m.first = now;
        else
            m.steps.push_back(MeanDifference(previous, now));
        previous = std::move(now);
    }
    m.last = previous;
    return m;
}

// A jump: a step more than twice as large as each of the two steps before it plus kJumpLevels
// (something appears, or starts moving, at speed), or the same against the two steps after it
// (something vanishes, or stops, at speed). Eased motion and fades change their step gradually;
// a cut changes it at once. The gallery has no intended cuts: every change is a motion or a fade.
constexpr double kJumpLevels = 5;

std::vector<int> Jumps(const std::vector<double>& steps) {
    std::vector<int> at;
    const int n = int(steps.size());
    auto step = [&](int i) { return i >= 0 && i < n ? steps[size_t(i)] : 0.0; };
    for (int i = 0; i < n; ++i) {
        const double d = step(i);
        if (d > 2 * std::max(step(i - 1), step(i - 2)) + kJumpLevels ||
            d > 2 * std::max(step(i + 1), step(i + 2)) + kJumpLevels)
            at.push_back(i);
    }
    return at;
}

TEST(Gallery, MotionIsContinuousAndEveryTemplateJoinsTheNext) {
    ImportedGallery g;
    QTemporaryDir work;
    QStringList photos = PhotosOfEveryShape(work.path());
    ASSERT_TRUE(g.import(photos.mid(0, photos.size() - 2)));
    const QStringList samples{"Lullaby", "Seaside", "Spring"};
    QList<Motion> motions;
    for (int n = 1; n <= g.names.size(); ++n) {
        MoviePlayer player;
        ASSERT_TRUE(g.load(n, player));
        motions << SampleMotion(player);
    }
    for (int n = 0; n < g.names.size(); ++n) {
        const QString& name = g.names[n];
        SCOPED_TRACE(name.toStdString());
        std::vector<double> steps = motions[n].steps;
        if (!samples.contains(name)) {
            // Gallery templates join any other, and themselves when looping: the last frame and
            // the next one's first are the same black.
            for (int next = 0; next < g.names.size(); ++next) {
                if (samples.contains(g.names[next]))
                    continue;
                EXPECT_LT(MeanDifference(motions[n].last, motions[next].first), 1.0)
                    << "into " << g.names[next].toStdString();
            }
            // So the joins are steps of the motion too.
            steps.insert(steps.begin(), MeanDifference(motions[n].last, motions[n].first));
            steps.push_back(steps.front());
        }
        // steps[i] arrives at frame i + 1 - joined; past the last frame is the next template.
        const int joined = samples.contains(name) ? 0 : 1;
        std::ostringstream where;
        for (int i : Jumps(steps))
            where << " into frame " << i + 1 - joined << ": " << steps[size_t(i)] << " after "
                  << steps[size_t(std::max(i - 1, 0))];
        EXPECT_TRUE(where.str().empty()) << "jumps (mean levels, step from the frame before):" << where.str();
    }
}

} // namespace
