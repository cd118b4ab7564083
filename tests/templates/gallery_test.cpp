#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/movie_player.h"
#include "storage/paths.h"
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
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

const QString kSources = QStringLiteral(LUMIVEX_SOURCE_DIR "/data/templates");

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

// The most a slot's picture is drawn at in a 720 x 576 frame: its asset's size times the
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
    const double toDvdX = 720.0 / movie.value("w").toDouble(), toDvdY = 576.0 / movie.value("h").toDouble();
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
    ASSERT_GE(names.size(), 13) << "ten gallery templates and the samples";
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

// Photos of every shape: the demo photos (landscape, portrait, square, EXIF-rotated, png) and
// a panorama and a tiny one.
QStringList photosOfEveryShape(const QString& dir) {
    QStringList files;
    const QDir demo(QStringLiteral(LUMIVEX_BINARY_DIR "/data/demo/photos"));
    for (const QString& f : demo.entryList(QDir::Files, QDir::Name))
        files << demo.filePath(f);
    for (const auto& [name, size] :
         {std::pair{"panorama.jpg", QSize(1800, 600)}, {"tiny.jpg", QSize(40, 30)}}) {
        const QString path = dir + "/" + name;
        EXPECT_TRUE(QuartersPicture(size).save(path, "JPG", 90));
        files << path;
    }
    return files;
}

TEST(Gallery, EveryTemplateImportsFitsPhotosOfEveryShapeAndShowsThem) {
    TempDrive drive;
    Project project;
    drive.prepare(project);
    RecordingJobHost host;
    const QStringList names = templateNames();
    QStringList packages;
    for (const QString& n : names)
        packages << QStringLiteral(LUMIVEX_BINARY_DIR "/data/templates/") + n + ".mpg";
    const TemplateImportResult r = ImportTemplates(project, packages, host);
    ASSERT_EQ(r.imported, names.size()) << r.errors.join("\n").toStdString();
    QTemporaryDir work;
    // LUMIVEX_DUMP_TEMPLATE_FRAMES=DIR writes frames of each template, with the demo photos
    // only, for docs/templates.md.
    const QString dump = qEnvironmentVariable("LUMIVEX_DUMP_TEMPLATE_FRAMES");
    QStringList photos = photosOfEveryShape(work.path());
    ASSERT_GE(photos.size(), 12);
    if (!dump.isEmpty())
        photos = photos.mid(0, photos.size() - 2);
    ImportPhotos(project, photos, host);
    ASSERT_EQ(project.daoruzhaopian_suiListView.count(), photos.size());

    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row)
        EXPECT_EQ(slots.subItem(row, SlotColumn::Fitted), "1") << "slot " << row << " fitted";
    for (int n = 1; n <= names.size(); ++n) {
        SCOPED_TRACE(names[n - 1].toStdString());
        const TextTable& t = project.moban_suiListView;
        ASSERT_TRUE(CutEmbeddedFile(t.subItem(n - 1, TemplateColumn::PackagePath),
                                    t.subItem(n - 1, TemplateColumn::MovieOffset).toLongLong(),
                                    t.subItem(n - 1, TemplateColumn::MovieSize).toLongLong(),
                                    TemplateMoviePath(project, n)));
        MoviePlayer player;
        ASSERT_TRUE(player.setMovie(TemplateMoviePath(project, n))) << player.errorString().toStdString();
        player.setSize(QSize(720, 576));
        // The gallery's templates join through black at both ends; none is black in the middle.
        if (!QStringList({"Lullaby", "Seaside", "Spring"}).contains(names[n - 1])) {
            player.setFrameNum(0);
            EXPECT_TRUE(Near(AverageColour(player.grab(), {360, 288}, 20), Qt::black, 8));
            player.setFrameNum(player.totalFrames() - 1);
            EXPECT_TRUE(Near(AverageColour(player.grab(), {360, 288}, 20), Qt::black, 8));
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

} // namespace
