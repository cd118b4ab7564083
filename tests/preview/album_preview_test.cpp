// The album preview's window-free logic: control sizes, the end of the movie, the clock text,
// the checks before playing.
#include "model/project.h"
#include "platform/movie_player.h"
#include "platform/music_player.h"
#include "preview/album_preview.h"
#include "support/lottie_fixtures.h"
#include "support/recording_job_host.h"

#include <QColor>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Pins down the parts of the preview that need no window: how large the movie control is, when
// playback counts as over, and what is refused before it starts. The size table calls a static
// function; the other tests share a fixture that hands its project, players and host to one
// AlbumPreview by reference. A test changes the project's lists or the player's frame, calls the
// preview, then reads the result, the clock text or the recorded messages.
TEST(AlbumPreviewSize, FitsEveryMovieInsideTheFrame) {
    struct Case {
        QSize movie;
        bool fullScreen;
        QSize expected;
    } cases[] = {
        {{352, 288}, true, {476, 390}},   // TV sizes fill the frame with "满屏"
        {{720, 576}, true, {476, 390}},   //
        {{352, 288}, false, {352, 288}},  // "居中": own size when it fits
        {{720, 576}, false, {476, 380}},  // too big: scaled down, proportions kept
        {{640, 480}, true, {476, 357}},   // any other size fits inside, never clipped
        {{1920, 1080}, true, {476, 267}}, //
        {{200, 400}, false, {194, 389}},  //
        {{200, 100}, true, {476, 238}},   //
        {{200, 100}, false, {200, 100}},  //
    };
    // Expected sizes are exact, with fractions dropped: 1920x1080 scales by 476 / 1920, and 1080
    // times that is 267.75, which gives 267. A change of rounding fails here.
    for (const Case& c : cases) {
        const QSize got = AlbumPreview::ControlSize(c.movie, c.fullScreen);
        EXPECT_EQ(got, c.expected) << c.movie.width() << "x" << c.movie.height() << " full " << c.fullScreen;
        EXPECT_LE(got.width(), 476);
        EXPECT_LE(got.height(), 390);
    }
}

class AlbumPreviewTicks : public ::testing::Test {
  protected:
    void load(int frames) {
        const QJsonObject movie = lottie::Movie(
            352, 288, frames, QJsonArray{lottie::ColourLayer(1, {QColor(Qt::blue)}, frames, 0, 0, 352, 288)});
        ASSERT_TRUE(player.setMovieData(lottie::Bytes(movie), QString()));
    }
    Project project;
    MoviePlayer player;
    MusicPlayer music;
    RecordingJobHost host;
    // Declared last because it is built from the four members above, which must exist before it
    // and outlive it.
    AlbumPreview preview{project, player, music, host};
};

TEST_F(AlbumPreviewTicks, EndsAtTheLastFramesOrWhenTheMovieLooped) {
    project.form1.suiListView1.append(
        {QStringLiteral("a"), QStringLiteral("Orvane模板"), QStringLiteral("00:04"), QStringLiteral("1")});
    struct Case {
        int frames;
        QList<int> seen; // frames shown at successive ticks
        int endsAt;      // index in `seen` of the tick that ends, -1 for none
    } cases[] = {
        {100, {0, 10, 51, 97, 98}, 4}, // TotalFrames - 2
        {100, {0, 10, 96, 99}, 3},     // the tick missed frame 98
        {100, {0, 40, 95, 3}, 3},      // looped past the end between two ticks
        {20, {0, 5, 17, 18}, 3},       // short movies end too
        {100, {0, 0, 1, 50, 96}, -1},
    };
    for (const Case& c : cases) {
        load(c.frames);
        player.setFrameNum(0);
        // One preview serves all the cases. Without a reset, a first tick at frame 0 after a case
        // that stopped at 98 could pass for a movie that looped.
        preview.Stop();
        int ended = -1;
        // Leaves at the first tick that reports the end, so ending too early fails as well. With
        // 100 frames, 97 plays on and 98 ends; a step from 95 back to 3 ends too, while 0 followed
        // by 0 does not.
        for (int i = 0; i < c.seen.size() && ended < 0; ++i) {
            player.setFrameNum(c.seen[i]);
            if (preview.ClockTick())
                ended = i;
        }
        EXPECT_EQ(ended, c.endsAt) << c.frames << " frames, case ending " << c.endsAt;
    }
}

TEST_F(AlbumPreviewTicks, TimeDisplayShowsElapsedAndTotal) {
    project.form1.suiListView1.append(
        {QStringLiteral("a"), QStringLiteral("Orvane模板"), QStringLiteral("00:12"), QStringLiteral("1")});
    load(300);
    // Frame 50 reads as 2 seconds, so the clock counts 25 frames a second.
    player.setFrameNum(50);
    preview.ClockTick();
    EXPECT_EQ(preview.timeText(), QStringLiteral("00:02     00:12"));
    preview.Stop();
    EXPECT_EQ(preview.timeText(), QStringLiteral("00:00     00:12"));
    // The movie is still loaded here, yet the total drops to zero: it comes from the list's rows,
    // not from the player.
    project.form1.suiListView1.clear();
    preview.Stop();
    EXPECT_EQ(preview.timeText(), QStringLiteral("00:00     00:00"));
}

TEST_F(AlbumPreviewTicks, ChecksInOrderWithTheirMessages) {
    const QString none;
    auto message = [&] {
        host.messages.clear();
        const bool ok = preview.CheckCanPlay();
        EXPECT_EQ(ok, host.messages.isEmpty());
        if (!host.messages.isEmpty()) {
            EXPECT_EQ(host.messages[0].caption, QStringLiteral("播放"));
            EXPECT_EQ(host.messages[0].buttons, QStringList{QStringLiteral("确定")});
        }
        return ok ? none : host.messages[0].text;
    };
    EXPECT_EQ(message(), QStringLiteral("没有导入模板,不能播放效果")); // no photos either
    project.moban_suiListView.append({QStringLiteral("1")});
    EXPECT_EQ(message(), QStringLiteral("没有导入照片,不能播放效果"));
    project.daoruzhaopian_suiListView.append({QStringLiteral("p")});
    EXPECT_EQ(message(), none); // an empty slot list counts as complete
    project.zhaopiandaxiao_suiListView.append(
        {QStringLiteral("1"), QStringLiteral("zp1.jpg"), QStringLiteral("jpg"), QStringLiteral("10"),
         QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("0")});
    EXPECT_EQ(message(), QStringLiteral("照片剪辑没有完成,不能播放效果"));
    // Sub-items are counted after the row's first text, so number 5 is the seventh text, the "0"
    // that kept the photo unfinished.
    project.zhaopiandaxiao_suiListView.setSubItem(0, 5, QStringLiteral("1"));
    EXPECT_EQ(message(), none);
}

TEST_F(AlbumPreviewTicks, SelectedTemplateNamesARowOrNothing) {
    for (int i = 0; i < 12; ++i)
        project.moban_suiListView.append({QString::number(i + 1)});
    project.selectedSlot = 2;
    EXPECT_EQ(preview.SelectedTemplate(), 2);
    project.templatePage = 1;
    // Ten rows to a page, result counted from 1: page 1, slot 2 is 1 * 10 + 2 = 12. Slot 3 would
    // be 13, past the 12 rows, and gives 0.
    EXPECT_EQ(preview.SelectedTemplate(), 12);
    project.selectedSlot = 3; // page 1 holds only two
    EXPECT_EQ(preview.SelectedTemplate(), 0);
    project.templatePage = 0;
    project.selectedSlot = -1; // after a removal
    EXPECT_EQ(preview.SelectedTemplate(), 0);
}

} // namespace
} // namespace lumivex::test
