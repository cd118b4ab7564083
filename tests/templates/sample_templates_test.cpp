/*
 * Imports three ready-made packages into one project and plays the movie of each with
 * plain-coloured photos in its slots. The import fills the project's tables; then, for each
 * template in turn, the test writes the photos, cuts the movie out of its package at the place the
 * template table gives, and loads it into a player. Grabbed frames are judged by counting pixels
 * near a given colour. Names, frame lists and table rows share one order, so index n - 1 belongs
 * to template n.
 */
#include "model/project.h"
#include "platform/movie_player.h"
#include "storage/paths.h"
#include "support/build_paths.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"
#include "templates/package_reader.h"
#include "templates/template_import.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// Writes a photo of one clear colour (a round one on transparency for png slots)
// under every slot name of template `n`, as the fitting would.
void fitSolidPhotos(const Project& project, int n, const QColor& colour) {
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    for (int row = 0; row < slots.count(); ++row) {
        // One table holds the slots of every template, with the template number as text in the
        // caption, so rows of other templates are passed over.
        if (slots.caption(row) != QString::number(n))
            continue;
        const QSize size(slots.subItemInt(row, 2), slots.subItemInt(row, 3));
        QImage photo(size, QImage::Format_ARGB32);
        // The ellipse leaves the corners transparent, so the background can show around a png
        // photo.
        if (slots.subItem(row, 1) == "png") {
            photo.fill(Qt::transparent);
            QPainter p(&photo);
            p.setBrush(colour);
            p.setPen(Qt::NoPen);
            p.drawEllipse(photo.rect());
        } else {
            photo.fill(colour);
        }
        ASSERT_TRUE(photo.save(TemplateFolder(project, n) + "/" + slots.subItem(row, 0)));
    }
}

// Looks at every second pixel in both directions, about a quarter of the frame. Each channel may
// be off by at most 11: for a red of 230, 219 to 241 count.
int colourPixels(const QImage& frame, const QColor& colour) {
    int hits = 0;
    for (int y = 0; y < frame.height(); y += 2)
        for (int x = 0; x < frame.width(); x += 2) {
            const QColor c = frame.pixelColor(x, y);
            hits += std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
                    std::abs(c.blue() - colour.blue()) < 12;
        }
    return hits;
}

TEST(SampleTemplates, ImportAndPlayWithTheirPhotosAndBackgrounds) {
    TempDrive drive;
    Project project;
    drive.prepare(project);
    RecordingJobHost host;
    const QStringList names = {"Spring", "Seaside", "Lullaby"};
    // Frames in the middle of each photo's scene, where it shows alone and opaque.
    const QVector<QVector<int>> photoFrames = {{50, 134, 215, 249}, {46, 124, 202, 280, 299}, {80, 230, 299}};
    QStringList packages;
    for (const QString& n : names)
        packages << BinaryDir() + QStringLiteral("/data/templates/") + n + ".mpg";
    const TemplateImportResult r = ImportTemplates(project, packages, host);
    // Must stop here on failure, because the rows and cells below are read by template number.
    ASSERT_EQ(r.imported, 3) << r.details().join("\n").toStdString();
    EXPECT_EQ(project.form1.suiListView1.row(0), QStringList({"Spring", "4:3 横屏", "00:10", "3"}));
    EXPECT_EQ(project.form1.suiListView1.row(1), QStringList({"Seaside", "4:3 横屏", "00:12", "4"}));
    EXPECT_EQ(project.form1.suiListView1.row(2), QStringList({"Lullaby", "4:3 横屏", "00:12", "2"}));
    EXPECT_EQ(project.yinyue_suiListView.count(), 1);
    EXPECT_EQ(project.lrc_suiListView.count(), 1);

    const QString dump = qEnvironmentVariable("LUMIVEX_DUMP_TEMPLATE_FRAMES"); // for looking at them
    const QColor photo(230, 40, 200);                                          // a colour no background has
    for (int n = 1; n <= 3; ++n) {
        const TextTable& t = project.moban_suiListView;
        // Photos and movie are both on disk before setMovie() runs.
        fitSolidPhotos(project, n, photo);
        // Cells 1 and 2 are the movie's offset and length inside the package named by cell 8.
        ASSERT_TRUE(CutEmbeddedFile(t.subItem(n - 1, 8), t.subItem(n - 1, 1).toLongLong(),
                                    t.subItem(n - 1, 2).toLongLong(), TemplateMoviePath(project, n)));
        MoviePlayer player;
        const Result<void> loaded = player.setMovie(TemplateMoviePath(project, n));
        ASSERT_TRUE(loaded) << loaded.detail().toStdString();
        EXPECT_EQ(player.totalFrames(), t.subItemInt(n - 1, 4));
        EXPECT_EQ(player.movieSize(), QSize(t.subItemInt(n - 1, 6), t.subItemInt(n - 1, 7)));
        player.setSize(player.movieSize());
        const int frames = player.totalFrames();
        QVector<int> checked = photoFrames[n - 1];
        // Frame 0 is checked for black only; no photo is expected there.
        checked.prepend(0);
        for (int f : checked) {
            player.setFrameNum(f);
            const QImage frame = player.grab();
            if (!dump.isEmpty())
                frame.save(QStringLiteral("%1/%2_%3.png").arg(dump, names[n - 1]).arg(f, 3, 10, QChar('0')));
            // The number of sampled pixels, not of all pixels. A 352 x 288 frame gives 176 * 144 =
            // 25344 samples, so a photo would need more than 3168 of them.
            const int pixels = (frame.width() / 2) * (frame.height() / 2);
            // The background fills the stage (no black) in every frame; a photo shows in its scene.
            EXPECT_EQ(colourPixels(frame, Qt::black), 0) << names[n - 1].toStdString() << " frame " << f;
            if (f > 0) {
                EXPECT_GT(colourPixels(frame, photo), pixels / 8)
                    << names[n - 1].toStdString() << " frame " << f;
            }
        }
        // The last listed frame is the movie's final one, for example 249 of 250, so the loop has
        // reached the very end.
        EXPECT_EQ(frames, checked.back() + 1);
    }
}

} // namespace
