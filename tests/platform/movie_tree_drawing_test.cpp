#include "platform/mcl.h"
#include "platform/mcl_presets.h"
#include "platform/movie_player.h"
#include "platform/movie_tree_painter.h"
#include "support/build_paths.h"
#include "support/lottie_fixtures.h"
#include "support/test_photos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <rlottie.h>
#include <set>
#include <thread>

namespace lumivex {
namespace {

// Mean squared difference of the colour channels of two pictures of one size.
double Mse(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = qRed(p[x]) - qRed(q[x]), dg = qGreen(p[x]) - qGreen(q[x]),
                      db = qBlue(p[x]) - qBlue(q[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Peak signal-to-noise ratio for a mean squared difference, in dB.
double Psnr(double mse) {
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// A copy of a template's folder with a picture written for every image asset it lacks (the
// photo slots), as the photos the album puts there.
QString PrepareTemplate(const QString& source, const QString& into, QJsonObject& movie) {
    QDir().mkpath(into);
    for (const QFileInfo& f : QDir(source).entryInfoList(QDir::Files))
        QFile::copy(f.absoluteFilePath(), into + "/" + f.fileName());
    QFile file(source + "/movie.json");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    movie = QJsonDocument::fromJson(file.readAll()).object();
    int index = 0;
    for (const QJsonValue& a : movie.value("assets").toArray()) {
        const QJsonObject asset = a.toObject();
        const QString name = asset.value("u").toString() + asset.value("p").toString();
        if (!asset.contains("w") || name.isEmpty() || QFile::exists(into + "/" + name))
            continue;
        // Backgrounds are installed as .dll files holding the template's JPEG.
        const QString jpeg = QFileInfo(name).completeBaseName() + ".jpg";
        if (name.endsWith(".dll") && QFile::copy(source + "/" + jpeg, into + "/" + name))
            continue;
        const QSize size(asset.value("w").toInt(), asset.value("h").toInt());
        QImage photo = test::SceneryPicture(size * 2, ++index);
        if (name.endsWith(".png")) { // cut-out slots: a round photo on transparency
            QImage round(photo.size(), QImage::Format_ARGB32);
            round.fill(Qt::transparent);
            QPainter p(&round);
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(photo);
            p.setPen(Qt::NoPen);
            p.drawEllipse(round.rect());
            p.end();
            photo = round;
        }
        EXPECT_TRUE(photo.save(into + "/" + name, name.endsWith(".png") ? "PNG" : "JPG"))
            << name.toStdString();
    }
    return into + "/movie.json";
}

// Frames to compare: start, middle, end, and a few frames into and before the end of every layer
// (where photos fade and move).
std::vector<int> FramesOf(const QJsonObject& movie, int total) {
    std::set<int> frames = {0, total / 2, total - 1};
    for (const QJsonValue& l : movie.value("layers").toArray()) {
        const QJsonObject layer = l.toObject();
        const int in = layer.value("ip").toInt(), out = layer.value("op").toInt();
        if (layer.value("ty").toInt() != 2)
            continue;
        for (const int f : {in + 4, in + 12, (in + out) / 2, out - 8})
            frames.insert(std::clamp(f, 0, total - 1));
    }
    return {frames.begin(), frames.end()};
}

// The render tree drawing against rlottie's own picture, frame by frame, for every template the
// program comes with, at the sizes and places the render draws DVD PAL at (low: the frame, high:
// twice it; the stage stretched for the 4:3 display) and letterboxed in a wide picture. Shapes
// and pictures agree to within anti-aliasing on every frame: a picture sampling its nearest
// pixels one picture pixel beside rlottie's (as a moving photo at scale 1 did, placed at the
// rounded instead of the truncated translation) costs a frame far more than that.
TEST(MovieTreeDrawing, MatchesTheLibraryOnEveryTemplate) {
    const QDir templates(test::SourceDir() + QStringLiteral("/data/templates"));
    const QStringList names = templates.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_GE(names.size(), 10);
    QTemporaryDir work;
    std::string table =
        "template   PSNR dB, least and mean (DVD low 720x576, high 1440x1152, 800x450 letterboxed)\n";
    for (const QString& name : names) {
        QJsonObject json;
        const QString path = PrepareTemplate(templates.filePath(name), work.filePath(name), json);
        table += name.leftJustified(10).toStdString();
        // The DVD of an album of the template's shape (wide and vertical ones on a 16:9 disc).
        const int w = json.value("w").toInt(), h = json.value("h").toInt();
        const MclOutputFormat dvd = *MclPresetFormat(kMclPresetDvd, kMclStandardPal, 0, StageShapeOf(w, h));
        const MclFramePlan plan = MclPlanFrame(dvd, w, h);
        ASSERT_GT(plan.width, 0);
        const QRect stage(plan.stage.x, plan.stage.y, plan.stage.width, plan.stage.height);
        struct Size {
            QSize size;
            QRect place;
            int supersampling;
        };
        const Size sizes[] = {
            {QSize(plan.width, plan.height), stage, 1},
            {QSize(plan.width, plan.height) * 2, QRect(stage.topLeft() * 2, stage.size() * 2), 2},
            {QSize(800, 450), QRect(), 1}};
        for (const Size& s : sizes) {
            MoviePlayer library, tree;
            for (MoviePlayer* p : {&library, &tree}) {
                p->setSize(s.size);
                p->setMovieRect(s.place);
                p->setSupersampling(s.supersampling);
                const Result<void> loaded = p->setMovie(path);
                ASSERT_TRUE(loaded) << loaded.detail().toStdString();
            }
            library.setDrawing(MoviePlayer::Drawing::Library);
            tree.setDrawing(MoviePlayer::Drawing::Tree);
            double worst = 99, mseSum = 0;
            int count = 0, drawnApart = 0;
            for (const int frame : FramesOf(json, library.totalFrames())) {
                library.setFrameNum(frame);
                tree.setFrameNum(frame);
                const double mse = Mse(library.currentImage(), tree.currentImage());
                drawnApart += mse > 0; // equal to the byte: the frame fell back to the library
                const double psnr = Psnr(mse);
                worst = std::min(worst, psnr);
                mseSum += mse;
                ++count;
                const QString dump = qEnvironmentVariable("LUMIVEX_DUMP_TREE_FRAMES"); // for looking at them
                if (!dump.isEmpty() && psnr < 42) {
                    const QString base = QStringLiteral("%1/%2-%3-%4x%5-")
                                             .arg(dump, name)
                                             .arg(frame)
                                             .arg(s.size.width())
                                             .arg(s.size.height());
                    library.currentImage().save(base + "lib.png");
                    tree.currentImage().save(base + "tree.png");
                }
                EXPECT_GE(psnr, 40.0) << name.toStdString() << " frame " << frame << " at " << s.size.width()
                                      << "x" << s.size.height();
            }
            // Otherwise the comparison would only have compared the library with itself; a
            // template drawn by the library (decided at load) shows its pictures.
            if (tree.drawsTree()) {
                EXPECT_GT(drawnApart, count / 2)
                    << name.toStdString() << " is mostly not drawn from its tree";
            } else {
                EXPECT_EQ(drawnApart, 0) << name.toStdString() << " is drawn by rlottie on every frame";
            }
            EXPECT_GE(Psnr(mseSum / count), 40.0)
                << name.toStdString() << " at " << s.size.width() << "x" << s.size.height();
            table += "  " + QString::number(worst, 'f', 1).rightJustified(5).toStdString() + " (mean " +
                     QString::number(Psnr(mseSum / count), 'f', 1).toStdString() + ")";
        }
        table += "\n";
    }
    std::cout << table;
}

// Players sharing a load draw their trees from one animation, copying each tree out before
// drawing it: on two threads at once, every frame is the drawing of a player with an animation of
// its own, to the byte (and the owner's, which draws from the shared animation as well).
TEST(MovieTreeDrawing, PlayersSharingALoadDrawTheOwnersPictures) {
    const QDir templates(test::SourceDir() + QStringLiteral("/data/templates"));
    QTemporaryDir work;
    for (const QString& name : templates.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QJsonObject json;
        const QString path = PrepareTemplate(templates.filePath(name), work.filePath(name), json);
        MoviePlayer owner;
        owner.setShareLoads(true);
        owner.setSize(QSize(352, 288));
        ASSERT_TRUE(owner.setMovie(path)) << name.toStdString();
        MoviePlayer reference;
        reference.setSize(QSize(352, 288));
        ASSERT_TRUE(reference.setMovie(path)) << name.toStdString();
        const std::vector<int> frames = FramesOf(json, owner.totalFrames());
        std::vector<QImage> drawn(frames.size());
        std::vector<std::thread> threads;
        for (size_t t = 0; t < 2; ++t)
            threads.emplace_back([&, t] {
                MoviePlayer sharing;
                sharing.setSize(QSize(352, 288));
                if (!sharing.setMovie(owner.loadedMovie()))
                    return;
                for (size_t i = t; i < frames.size(); i += 2) {
                    sharing.setFrameNum(frames[i]);
                    drawn[i] = sharing.grab();
                }
            });
        for (std::thread& t : threads)
            t.join();
        for (size_t i = 0; i < frames.size(); ++i) {
            owner.setFrameNum(frames[i]);
            reference.setFrameNum(frames[i]);
            EXPECT_EQ(drawn[i], owner.currentImage()) << name.toStdString() << " frame " << frames[i];
            EXPECT_EQ(drawn[i], reference.currentImage()) << name.toStdString() << " frame " << frames[i];
        }
    }
}

// A player drawing trees reads a movie's opaque pictures itself and gives the library small
// stand-ins for them; at the render's sizes it draws every template's frames to the byte as a
// player whose library holds the pictures. (Its pictures made lossless first: a JPEG decoder
// of the library's own would give other pixels than Qt's.)
TEST(MovieTreeDrawing, StandInsDrawTheMoviesOwnPictures) {
    const QDir templates(test::SourceDir() + QStringLiteral("/data/templates"));
    QTemporaryDir work;
    for (const QString& name : templates.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QJsonObject json;
        const QString path = PrepareTemplate(templates.filePath(name), work.filePath(name), json);
        const MclOutputFormat dvd =
            *MclPresetFormat(kMclPresetDvd, kMclStandardPal, 0,
                             StageShapeOf(json.value("w").toInt(), json.value("h").toInt()));
        for (const QFileInfo& f : QDir(work.filePath(name)).entryInfoList(QDir::Files)) {
            if (QImage picture(f.absoluteFilePath()); !picture.isNull()) {
                ASSERT_TRUE(picture.save(f.absoluteFilePath(), "PNG"));
            }
        }
        const MclFramePlan plan = MclPlanFrame(dvd, json.value("w").toInt(), json.value("h").toInt());
        MoviePlayer standIns, pictures;
        pictures.setDrawing(MoviePlayer::Drawing::Library); // loaded for the library's own drawing
        for (MoviePlayer* p : {&standIns, &pictures}) {
            p->setSize(QSize(plan.width, plan.height) * 2);
            p->setMovieRect(
                QRect(plan.stage.x * 2, plan.stage.y * 2, plan.stage.width * 2, plan.stage.height * 2));
            p->setSupersampling(2);
            ASSERT_TRUE(p->setMovie(path)) << name.toStdString();
        }
        pictures.setDrawing(MoviePlayer::Drawing::Tree);
        for (const int frame : FramesOf(json, standIns.totalFrames())) {
            standIns.setFrameNum(frame);
            pictures.setFrameNum(frame);
            EXPECT_EQ(standIns.currentImage(), pictures.currentImage())
                << name.toStdString() << " frame " << frame;
        }
    }
}

// Where the library's rounding decides a whole picture or frame: a picture at scale 1 (within
// 1e-6) is copied at its translation truncated, any other scale samples pixel centres; a turned
// picture's edge pixels take its edge, not the opposite side; a faded fill premultiplies
// truncating. A picture of single-pixel detail shows a one-pixel shift at once.
TEST(MovieTreeDrawing, PlacesPicturesAndFadesFillsAsTheLibraryDoes) {
    namespace lt = test::lottie;
    QTemporaryDir dir;
    QImage detail(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < detail.height(); ++y)
        for (int x = 0; x < detail.width(); ++x)
            detail.setPixel(x, y, qRgb((x * 97 + y * 31) % 256, (x * 13 + y * 151) % 256, (x * y * 7) % 256));
    ASSERT_TRUE(detail.save(dir.filePath("detail.png")));
    const QJsonArray assets{lt::ImageAsset("d", "detail.png", 64, 48)};
    struct Case {
        const char* name;
        double x, y, scale; // percent
        double fade;        // opacity of a white fill over it, percent; 0 for none
        double turn = 0;    // degrees
    };
    const Case cases[] = {
        {"scale 1 past half a pixel", 40.8, 30.6, 100, 0},
        {"scale 1 left of the stage", -20.7, 30.4, 100, 0},
        {"scale 1 just below a whole pixel", 40.9996, 30.9997, 100, 0},
        {"within the library's 1e-6 of scale 1", 40.8, 30.6, 100.00005, 0},
        {"just beyond it", 40.8, 30.6, 100.0002, 0},
        {"scaled", 40.3, 30.7, 93.5, 0},
        {"turned a little", 40.3, 30.7, 100, 0, 0.4},
        {"turned and scaled", 40.3, 30.7, 93.5, 0, 2},
        {"a faded white fill", 40, 30, 100, 2.5},
        {"a fill faded a little less", 40, 30, 100, 5.5},
    };
    for (const Case& c : cases) {
        QJsonArray layers;
        if (c.fade > 0) {
            QJsonObject fill = lt::ColourLayer(2, {QColor(250, 245, 240)}, 2, 0, 0, 160, 120);
            QJsonObject ks = fill.value("ks").toObject();
            ks.insert("o", QJsonObject{{"a", 0}, {"k", c.fade}});
            fill.insert("ks", ks);
            layers.append(fill);
        }
        QJsonObject picture = lt::ImageLayer(1, "d", 2, c.x, c.y, c.scale);
        QJsonObject ks = picture.value("ks").toObject();
        ks.insert("r", QJsonObject{{"a", 0}, {"k", c.turn}});
        picture.insert("ks", ks);
        layers.append(picture);
        QFile file(dir.filePath("movie.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lt::Bytes(lt::Movie(160, 120, 2, layers, assets)));
        file.close();
        MoviePlayer library, tree;
        for (MoviePlayer* p : {&library, &tree}) {
            p->setSize(QSize(160, 120));
            ASSERT_TRUE(p->setMovie(file.fileName())) << c.name;
        }
        library.setDrawing(MoviePlayer::Drawing::Library);
        tree.setDrawing(MoviePlayer::Drawing::Tree);
        const double mse = Mse(library.currentImage(), tree.currentImage());
        EXPECT_GT(mse, 0) << c.name << ": not drawn from the tree"; // pictures differ in their last bit
        EXPECT_GE(Psnr(mse), c.fade > 0 ? 53.0 : 50.0) << c.name;
    }
}

// The drawing writes every pixel of its area and none beside it, whatever the picture held
// before (a fresh frame's memory holds an earlier frame): black is written only where the
// background picture does not cover a pixel whole. The templates' backgrounds cover the frame;
// a small picture with fractional edges leaves black around it.
TEST(MovieTreeDrawing, WritesEveryPixelOfItsAreaAndNoneBeside) {
    namespace lt = test::lottie;
    QTemporaryDir work;
    QStringList movies;
    for (const char* name : {"Opening", "PrintStack", "HeartFrame", "Travel"}) {
        QJsonObject json;
        movies << PrepareTemplate(test::SourceDir() + QStringLiteral("/data/templates/") + name,
                                  work.filePath(name), json);
    }
    ASSERT_TRUE(test::SceneryPicture(QSize(64, 48), 1).save(work.filePath("small.png")));
    QFile small(work.filePath("small.json"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write(lt::Bytes(lt::Movie(160, 120, 3, {lt::ImageLayer(1, "s", 3, 40.3, 30.7, 93.5)},
                                    {lt::ImageAsset("s", "small.png", 64, 48)})));
    small.close();
    movies << small.fileName();

    const QRect area(37, 21, 704, 576); // the stage slightly shrunk, as DVD low draws it
    for (const QString& path : movies) {
        const auto animation = rlottie::Animation::loadFromFile(path.toStdString(), false);
        ASSERT_TRUE(animation) << path.toStdString();
        size_t w = 0, h = 0;
        animation->size(w, h);
        const int total = int(animation->totalFrame());
        MovieTreePainter painter;
        for (const int frame : {0, total / 3, total / 2, total - 1}) {
            const LOTLayerNode* tree = animation->renderTree(size_t(frame), w, h);
            ASSERT_TRUE(tree && MovieTreePainter::treeSupported(*tree, QSizeF(w, h))) << path.toStdString();
            QImage before[2] = {QImage(780, 620, QImage::Format_ARGB32_Premultiplied),
                                QImage(780, 620, QImage::Format_ARGB32_Premultiplied)};
            before[0].fill(Qt::black);
            before[1].fill(qRgba(0, 200, 0, 77));
            for (int i = 0; i < 2; ++i) {
                QImage drawn = before[i].copy();
                ASSERT_TRUE(painter.draw(*tree, QSizeF(w, h), drawn, area));
                if (i == 0) {
                    before[0] = drawn; // the picture over black, to compare the other with
                    continue;
                }
                EXPECT_EQ(drawn.copy(area), before[0].copy(area)) << path.toStdString() << " frame " << frame;
                QImage beside = drawn;
                QPainter p(&beside);
                p.fillRect(area, Qt::white);
                p.end();
                QImage expected(before[1].size(), before[1].format());
                expected.fill(qRgba(0, 200, 0, 77));
                QPainter q(&expected);
                q.fillRect(area, Qt::white);
                q.end();
                EXPECT_EQ(beside, expected)
                    << path.toStdString() << " frame " << frame << ": drawn beside the area";
            }
        }
    }
}

// Players of one load share the pictures as drawn, found by content: each has its own decoded copy.
TEST(MovieTreeDrawing, DrawnPicturesAreFoundByTheirContent) {
    QImage a(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            a.setPixel(x, y, qRgba(x * 4, y * 5, x ^ y, 255));
    const QImage b = a.copy(); // the same pixels elsewhere
    QImage c = a.copy();
    c.setPixel(63, 47, qRgba(0, 0, 1, 255)); // one pixel apart
    auto key = [](const QImage& i, int w, int h) { return DrawnPictureStore::keyOf(i.constBits(), w, h); };
    ASSERT_NE(a.constBits(), b.constBits());
    EXPECT_EQ(key(a, 64, 48), key(b, 64, 48));
    EXPECT_NE(key(a, 64, 48), key(c, 64, 48));
    EXPECT_NE(key(a, 64, 48), key(a, 48, 64)); // the same bytes as another shape

    DrawnPictureStore store;
    EXPECT_TRUE(store.find(key(a, 64, 48), false).isNull());
    const QImage first = store.keep(key(a, 64, 48), false, a);
    // Another painter made the same picture meanwhile: it gets the one kept first.
    const QImage second = store.keep(key(b, 64, 48), false, b);
    EXPECT_EQ(second.constBits(), a.constBits());
    EXPECT_EQ(store.find(key(b, 64, 48), false).constBits(), a.constBits());
    EXPECT_TRUE(store.find(key(a, 64, 48), true).isNull()); // bordered ones are apart
    EXPECT_TRUE(store.find(key(c, 64, 48), false).isNull());
}

} // namespace
} // namespace lumivex

namespace lumivex {
namespace {

QJsonObject Fixed(const QJsonValue& v) {
    return {{"a", 0}, {"k", v}};
}

QJsonObject Transform(double x = 0, double y = 0, double scale = 100, double turn = 0, double opacity = 100) {
    return {{"a", Fixed(QJsonArray{0, 0})},
            {"p", Fixed(QJsonArray{x, y})},
            {"s", Fixed(QJsonArray{scale, scale})},
            {"r", Fixed(turn)},
            {"o", Fixed(opacity)}};
}

// A shape layer of these items (a group), at its own transform; more keys merged in.
QJsonObject Shapes(int index, const QJsonArray& items, const QJsonObject& more = {}) {
    QJsonObject layer{{"ty", 4},
                      {"ind", index},
                      {"ip", 0},
                      {"op", 3},
                      {"st", 0},
                      {"ks", Transform()},
                      {"shapes", QJsonArray{QJsonObject{{"ty", "gr"}, {"it", items}}}}};
    for (auto it = more.begin(); it != more.end(); ++it)
        layer.insert(it.key(), it.value());
    return layer;
}

QJsonObject Fill(const QColor& c, int rule = 1) {
    return {{"ty", "fl"},
            {"c", Fixed(QJsonArray{c.redF(), c.greenF(), c.blueF(), 1})},
            {"o", Fixed(100)},
            {"r", rule}};
}

QJsonObject Stroke(const QColor& c, double width, const QJsonArray& dashes = {}) {
    QJsonObject s{{"ty", "st"},      {"c", Fixed(QJsonArray{c.redF(), c.greenF(), c.blueF(), 1})},
                  {"o", Fixed(100)}, {"w", Fixed(width)},
                  {"lc", 2},         {"lj", 2},
                  {"ml", 4}};
    if (!dashes.isEmpty())
        s.insert("d", dashes);
    return s;
}

QJsonObject Ellipse(double x, double y, double w, double h) {
    return {{"ty", "el"}, {"d", 1}, {"p", Fixed(QJsonArray{x, y})}, {"s", Fixed(QJsonArray{w, h})}};
}

QJsonObject Rect(double x, double y, double w, double h, double round = 0) {
    return {{"ty", "rc"},
            {"d", 1},
            {"p", Fixed(QJsonArray{x, y})},
            {"s", Fixed(QJsonArray{w, h})},
            {"r", Fixed(round)}};
}

// A five-pointed star drawn in one stroke: its middle is inside twice.
QJsonObject Pentagram() {
    QJsonArray v, t;
    for (int i = 0; i < 5; ++i) {
        const double a = -M_PI / 2 + i * 4 * M_PI / 5;
        v.append(QJsonArray{176 + 120 * std::cos(a), 150 + 120 * std::sin(a)});
        t.append(QJsonArray{0, 0});
    }
    return {{"ty", "sh"}, {"ks", Fixed(QJsonObject{{"c", true}, {"v", v}, {"i", t}, {"o", t}})}};
}

QJsonObject Mask(const char* mode, double opacity, bool inverted = false) {
    QJsonArray v{QJsonArray{60, 50}, QJsonArray{300, 70}, QJsonArray{260, 250}, QJsonArray{90, 230}};
    QJsonArray t{QJsonArray{0, 0}, QJsonArray{0, 0}, QJsonArray{0, 0}, QJsonArray{0, 0}};
    return {{"mode", mode},
            {"inv", inverted},
            {"o", Fixed(opacity)},
            {"x", Fixed(0)},
            {"pt", Fixed(QJsonObject{{"c", true}, {"v", v}, {"i", t}, {"o", t}})}};
}

// Every feature of the movies a template may hold is drawn by one drawing for the whole movie:
// from the tree where that draws it as rlottie does (within 50 dB on every frame), else by rlottie
// (the library's own picture, to the byte). In both pixel loops.
TEST(MovieTreeDrawing, EachFeatureHasOneDrawingForTheWholeMovie) {
    namespace lt = test::lottie;
    QTemporaryDir dir;
    QImage photo = test::SceneryPicture(QSize(120, 90), 3).convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(photo.save(dir.filePath("photo.png")));
    const QJsonArray photoAsset{lt::ImageAsset("ph", "photo.png", 120, 90)};
    const QJsonObject ground = lt::ColourLayer(20, {QColor(20, 50, 110)}, 3, 0, 0, 352, 288);
    const QColor warm(240, 150, 40), cool(60, 200, 170);
    const QJsonObject card = Shapes(2, {Rect(176, 144, 260, 200, 12), Fill(warm)});
    auto masked = [&](const QJsonArray& masks) {
        QJsonObject layer = card;
        layer.insert("masksProperties", masks);
        layer.insert("hasMask", true);
        return layer;
    };
    const QJsonObject gradient{
        {"ty", "gf"},
        {"t", 1},
        {"o", Fixed(100)},
        {"r", 1},
        {"s", Fixed(QJsonArray{60, 60})},
        {"e", Fixed(QJsonArray{300, 240})},
        {"g", QJsonObject{{"p", 2}, {"k", Fixed(QJsonArray{0, 1, 0, 0, 1, 0, 0, 1})}}}};
    const QJsonObject repeater{{"ty", "rp"},
                               {"c", Fixed(6)},
                               {"o", Fixed(0)},
                               {"tr", QJsonObject{{"ty", "tr"},
                                                  {"p", Fixed(QJsonArray{40, 12})},
                                                  {"a", Fixed(QJsonArray{0, 0})},
                                                  {"s", Fixed(QJsonArray{100, 100})},
                                                  {"r", Fixed(7)},
                                                  {"so", Fixed(100)},
                                                  {"eo", Fixed(60)}}}};
    const QJsonObject trim{{"ty", "tm"}, {"s", Fixed(10)}, {"e", Fixed(75)}, {"o", Fixed(0)}, {"m", 1}};
    QJsonObject matteSource = Shapes(3, {Ellipse(176, 144, 220, 180), Fill(Qt::white)}, {{"td", 1}});
    QJsonObject matted = card;
    matted.insert("tt", 1);
    matted.insert("ind", 4);
    const QJsonArray precompAsset{QJsonObject{{"id", "c"}, {"layers", QJsonArray{card}}}};
    const QJsonObject precompLayer{{"ty", 0},  {"ind", 5}, {"refId", "c"},
                                   {"ip", 0},  {"op", 3},  {"st", 0},
                                   {"w", 352}, {"h", 288}, {"ks", Transform(10, 5, 90)}};

    struct Row {
        const char* feature;
        QJsonArray layers; // over the ground
        QJsonArray assets;
        bool tree; // drawn from the tree (else by rlottie)
    };
    const Row rows[] = {
        {"fill, non-zero", {Shapes(2, {Pentagram(), Fill(warm, 1)})}, {}, true},
        {"fill, even-odd", {Shapes(2, {Pentagram(), Fill(warm, 2)})}, {}, true},
        {"stroke", {Shapes(2, {Ellipse(176, 144, 200, 150), Stroke(cool, 9)})}, {}, true},
        {"dashed stroke",
         {Shapes(2, {Ellipse(176, 144, 200, 150),
                     Stroke(cool, 6, {QJsonObject{{"n", "d"}, {"v", Fixed(14)}}, QJsonObject{{"n", "g"}, {"v", Fixed(9)}}})})},
         {},
         false},
        {"trimmed stroke", {Shapes(2, {Ellipse(176, 144, 200, 150), trim, Stroke(cool, 9)})}, {}, true},
        {"repeater", {Shapes(2, {Rect(60, 60, 50, 30, 4), Fill(warm), repeater})}, {}, true},
        {"mask added", {masked({Mask("a", 100)})}, {}, true},
        {"mask subtracted", {masked({Mask("s", 100)})}, {}, true},
        {"mask intersected", {masked({Mask("a", 100), Mask("i", 100)})}, {}, true},
        {"mask added at 60 %", {masked({Mask("a", 60)})}, {}, false},
        {"mask subtracted at 60 %", {masked({Mask("s", 60)})}, {}, false},
        {"mask of difference", {masked({Mask("f", 100)})}, {}, false},
        {"mask inverted", {masked({Mask("a", 100, true)})}, {}, false},
        {"matte", {matteSource, matted}, {}, false},
        {"gradient", {Shapes(2, {Rect(176, 144, 260, 200), gradient})}, {}, false},
        {"precomposition", {precompLayer}, precompAsset, false},
        {"picture, scaled", {lt::ImageLayer(2, "ph", 3, 70.3, 40.6, 137)}, photoAsset, true},
        {"picture, turned", {[&] {
                                 QJsonObject layer = lt::ImageLayer(2, "ph", 3, 120.3, 60.6, 115);
                                 QJsonObject ks = layer.value("ks").toObject();
                                 ks.insert("r", Fixed(14));
                                 layer.insert("ks", ks);
                                 return layer;
                             }()},
         photoAsset,
         true},
    };
    std::string table =
        "feature                     drawing   least PSNR dB (vector loops, portable loops)\n";
    for (const Row& row : rows) {
        QJsonArray layers = row.layers;
        layers.append(ground);
        QFile file(dir.filePath("movie.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lt::Bytes(lt::Movie(352, 288, 3, layers, row.assets)));
        file.close();
        std::string line = QString::fromLatin1(row.feature).leftJustified(28).toStdString() +
                           (row.tree ? "tree      " : "rlottie   ");
        for (const bool portable : {false, true}) {
            SetPortablePixelLoops(portable);
            MoviePlayer library, tree;
            library.setDrawing(MoviePlayer::Drawing::Library);
            for (MoviePlayer* p : {&library, &tree}) {
                p->setSize(QSize(720, 576));
                p->setMovieRect(QRect(8, 0, 704, 576));
                p->setSupersampling(1);
                ASSERT_TRUE(p->setMovie(file.fileName())) << row.feature;
            }
            EXPECT_EQ(tree.drawsTree(), row.tree) << row.feature;
            double least = 99;
            for (int frame = 0; frame < 3; ++frame) {
                library.setFrameNum(frame);
                tree.setFrameNum(frame);
                if (!row.tree) {
                    EXPECT_EQ(tree.currentImage(), library.currentImage())
                        << row.feature << " frame " << frame;
                    continue;
                }
                least = std::min(least, Psnr(Mse(library.currentImage(), tree.currentImage())));
            }
            if (row.tree) {
                EXPECT_GE(least, 50.0) << row.feature << (portable ? " (portable loops)" : "");
            }
            line += row.tree ? QString::number(least, 'f', 1).rightJustified(8).toStdString() : "       =";
        }
        SetPortablePixelLoops(false);
        table += line + "\n";
    }
    std::cout << table;
}

} // namespace
} // namespace lumivex
