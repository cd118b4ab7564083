/*
 * Runs the render tool on three small templates and 80 photos, once with --use-all-photos and once
 * without, then reads back which photos ended up in the template folders. Each photo is one flat
 * colour, so the average colour at the centre of a slot picture tells which photo it came from.
 * The tool finds its drive through LUMIVEX_DRIVE, and the same temporary drive is searched
 * afterwards.
 */
#include "render_fixtures.h"
#include "storage/paths.h"
#include "support/temp_drive.h"
#include "support/test_photos.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// 80 colours at least 45 apart in some channel, so a JPEG round trip cannot mix them up.
QColor photoColour(int i) {
    // Red steps by 50 over five values, green by 60 over four and blue by 60 over four, which
    // gives 5 x 4 x 4 = 80 distinct colours. Photo 79 gets (230, 210, 210), so no channel leaves
    // the 0 to 255 range.
    return QColor(30 + (i % 5) * 50, 30 + ((i / 5) % 4) * 60, 30 + (i / 20) * 60);
}

// Which photos' colours the slot pictures of all template folders show.
QSet<int> photosInTemplateFolders(const QString& dataRoot, int photos, int* pictures) {
    // A set, so a photo shown in two slots counts once here, while *pictures counts the files
    // themselves.
    QSet<int> found;
    *pictures = 0;
    QDirIterator it(dataRoot + QStringLiteral("vardex/vaxo/xj_t"), {QStringLiteral("zp1.jpg")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QImage picture(it.next(), "jpeg");
        ++*pictures;
        const QColor seen = AverageColour(picture, picture.rect().center(), 3);
        for (int i = 0; i < photos; ++i)
            if (Near(seen, photoColour(i), 20))
                found.insert(i);
    }
    return found;
}

TEST(UseAllPhotos, RendersAnAlbumWithASlotForEveryPhotoOnlyWhenAsked) {
    QTemporaryDir work;
    QStringList packages;
    for (const char* name : {"first", "second", "third"}) {
        TinyTemplate t;
        t.name = QString::fromLatin1(name);
        packages << MakeTemplatePackage(work.path(), t);
    }
    constexpr int kPhotos = 80;
    QStringList photos;
    for (int i = 0; i < kPhotos; ++i)
        photos << MakePhoto(work.filePath(QStringLiteral("p%1.jpg").arg(i)), 160, 120, photoColour(i));
    const QString song = MakeTone(work.filePath(QStringLiteral("song.mp3")), {.seconds = 1.0});

    struct Case {
        bool useAll;
        int pictures;       // slot pictures in the template folders
        QSet<int> expected; // photos shown
    };
    QSet<int> all;
    for (int i = 0; i < kPhotos; ++i)
        all.insert(i);
    const Case cases[] = {{true, kPhotos, all}, {false, 3, {0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useAll ? "--use-all-photos" : "without");
        // A new drive for each case keeps the slot pictures of the first render out of the second
        // count.
        TempDrive drive;
        QStringList args{QStringLiteral("--template")};
        args << packages << QStringLiteral("--photo") << photos << QStringLiteral("--music") << song
             << QStringLiteral("--length") << QStringLiteral("music") << QStringLiteral("--format")
             << QStringLiteral("AVI") << QStringLiteral("-o") << work.filePath(QStringLiteral("album"));
        if (c.useAll)
            args << QStringLiteral("--use-all-photos");
        const ToolResult run = RunTool(kRenderTool, args, {QStringLiteral("LUMIVEX_DRIVE=") + drive.drive()});
        ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
        // One second of music at 0.04 s a frame makes 25 frames in both cases: extra slots must
        // not lengthen the album.
        EXPECT_EQ(CountFrames(work.filePath(QStringLiteral("album.avi"))), 25);
        int pictures = 0;
        EXPECT_EQ(photosInTemplateFolders(drive.dataRoot(), kPhotos, &pictures), c.expected);
        EXPECT_EQ(pictures, c.pictures);
    }
}

} // namespace
