// The lyric line in rendered frames, decoded by the ffmpeg program: from the frame of its tag,
// across template changes, word tags, and the karaoke sweep.
#include "lyrics/lyric_selection.h"
#include "model/table_columns.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "render/render_job.h"
#include "render_fixtures.h"
#include "templates/template_import.h"

#include <QFile>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

const QColor kGreen(0, 255, 0), kRed(255, 0, 0);

// Two templates of 50 frames (blue, then dark red), a 4-second song and one lyric file, its line
// in green; rendered to AVI, whose frames are the album's frames one for one.
struct LyricAlbum : AlbumOnDrive<> {
    explicit LyricAlbum(const QByteArray& lrc, bool karaoke = false) {
        TinyTemplate first, second;
        first.name = QStringLiteral("first");
        first.frames = second.frames = 50;
        second.name = QStringLiteral("second");
        second.background = QColor(120, 20, 20);
        ImportTemplates(project,
                        {MakeTemplatePackage(work.path(), first), MakeTemplatePackage(work.path(), second)},
                        host, [this] { AssignAndFitPhotos(project, host); });
        ImportPhotos(project, MakePhotos(work.path(), 2), host);
        EXPECT_TRUE(
            AddMusic(project, player, MakeTone(path(QStringLiteral("s.mp3")), {.seconds = 4.0}), host));
        AddLyric(project, WriteText(path(QStringLiteral("s.lrc")), lrc), host);
        TextTable& selection = project.form8.suiListView4;
        selection.setSubItem(0, MediaFileColumn::PlacementColour, QStringLiteral("0x00FF00"));
        if (karaoke) {
            selection.setSubItem(0, MediaFileColumn::PlacementKaraoke, QStringLiteral("1"));
            selection.setSubItem(0, MediaFileColumn::PlacementHighlight, QStringLiteral("0xFF0000"));
        }
    }
    QString render(const QString& name) {
        RenderJob job(project, host);
        const RenderJob::Result r = job.run(QStringLiteral("AVI"), path(name));
        EXPECT_TRUE(r.ok()) << r.detail().toStdString();
        EXPECT_EQ(r.frames, 100);
        return r.outputPath;
    }
};

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(LyricFrames, LineShowsFromItsTagsFrameAndStaysAcrossTheTemplateChange) {
    // 1.10 s is frame 27.5: the line shows from frame 28. The second template shows from frame 51
    // (the first frame is captured before the frame function runs, which then shows frame 0 again).
    const QByteArray plain = "[00:01.10]ONE ONE\n[00:03.00]\n";
    LyricAlbum album(plain);
    const QString output = album.render(QStringLiteral("plain"));
    const QList<int> indices{27, 28, 50, 51, 52, 74, 75};
    const QList<QImage> frames = ExtractFrames(output, indices);
    ASSERT_EQ(frames.size(), indices.size());
    const bool shown[] = {false, true, true, true, true, true, false};
    for (int k = 0; k < indices.size(); ++k)
        EXPECT_EQ(LyricPixels(frames[k], kGreen) > 30, shown[k]) << "frame " << indices[k];
    // Frame 51 is the second template's.
    EXPECT_GT(frames[2].pixelColor(4, 4).blue(), 120);
    EXPECT_GT(frames[3].pixelColor(4, 4).red(), 80);
    EXPECT_LT(frames[3].pixelColor(4, 4).blue(), 60);

    // Word tags change nothing while karaoke is off: the same file to the byte.
    LyricAlbum words("[00:01.10]<00:01.10>ONE <00:01.50>ONE<00:02.00>\n[00:03.00]\n");
    EXPECT_TRUE(Bytes(words.render(QStringLiteral("words"))) == Bytes(output));
}

TEST(LyricFrames, KaraokeHighlightAdvancesBetweenTwoFramesOfOneLine) {
    LyricAlbum album("[00:01.10]<00:01.10>ONE <00:01.50>ONE<00:02.00>\n[00:03.00]\n", true);
    const QList<QImage> frames = ExtractFrames(album.render(QStringLiteral("karaoke")), {27, 30, 45, 55});
    ASSERT_EQ(frames.size(), 4);
    // Before the line nothing; at 1.20 s a quarter of the first word is red, at 1.80 s the first
    // word and most of the second; after 2.00 s all of it.
    EXPECT_EQ(LyricPixels(frames[0], kRed) + LyricPixels(frames[0], kGreen), 0);
    const int early = LyricPixels(frames[1], kRed), late = LyricPixels(frames[2], kRed);
    EXPECT_GT(early, 5);
    EXPECT_GT(late, early * 3);
    EXPECT_LT(LyricPixels(frames[2], kGreen), LyricPixels(frames[1], kGreen));
    EXPECT_GT(LyricPixels(frames[1], kGreen), LyricPixels(frames[1], kRed));
    EXPECT_LT(LyricPixels(frames[3], kGreen), 10);
    EXPECT_GE(LyricPixels(frames[3], kRed), late);
}

} // namespace
} // namespace lumivex::test
