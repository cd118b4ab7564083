// The render entry's checks, the output name, the frame count and the log.
#include "model/project.h"
#include "render/album_encoding.h"
#include "render/progress_log.h"
#include "render/render_checks.h"
#include "render/render_format.h"
#include "render/render_job.h"
#include "render/render_session.h"
#include "support/recording_job_host.h"

#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

void AddTemplate(Project& p, const QString& frames = QStringLiteral("250")) {
    p.moban_suiListView.append({QString::number(p.moban_suiListView.count() + 1), QStringLiteral("t"),
                                QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("mpg"), frames,
                                QStringLiteral("25"), QStringLiteral("352"), QStringLiteral("288"),
                                QStringLiteral("/x.mpg")});
}
void AddPhoto(Project& p) {
    p.daoruzhaopian_suiListView.append({QStringLiteral("/p.jpg")});
}
void AddSlot(Project& p, const QString& fitted) {
    p.zhaopiandaxiao_suiListView.append({QStringLiteral("1"), QStringLiteral("zp1"), QStringLiteral("jpg"),
                                         QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("1"),
                                         fitted});
}

TEST(RenderChecks, RunInOrderWithTheirMessagesAndCaptions) {
    struct Case {
        const char* format;
        bool templates, photos;
        const char* fitted; // nullptr: no slot rows
        const char* text;   // nullptr: the checks pass
        const char* caption;
    };
    const Case cases[] = {
        {"VCD", false, false, nullptr, "没有导入模板", "制作 VCD 相册"},
        {"SVCD", false, true, "1", "没有导入模板", "制作 SVCD 相册"},
        {"AVI", false, false, nullptr, "没有导入模板", "制作 VCD SVCD DVD 相册"},
        {"DVD", false, false, nullptr, "没有导入模板", "制作 DVD 相册"},
        {"VCD", true, false, "0", "没有导入照片", "制作 VCD SVCD DVD 相册"},
        {"DVD", true, false, nullptr, "没有导入照片", "制作 DVD 相册"},
        {"SVCD", true, true, "0", "照片剪辑没有完成", "制作 VCD SVCD DVD 相册"},
        {"AVI", true, true, "0", "照片剪辑没有完成", "制作 VCD SVCD DVD 相册"},
        {"DVD", true, true, "0", "照片剪辑没有完成", "制作 DVD 相册"},
        {"VCD", true, true, "1", nullptr, nullptr},
        {"AVI", true, true, nullptr, nullptr, nullptr}, // no slot rows counts as complete
    };
    for (const Case& c : cases) {
        Project p;
        if (c.templates)
            AddTemplate(p);
        if (c.photos)
            AddPhoto(p);
        if (c.fitted) {
            AddSlot(p, QStringLiteral("1"));
            AddSlot(p, QString::fromUtf8(c.fitted));
        }
        RecordingJobHost host;
        const bool ok = CheckRenderEntry(p, QString::fromLatin1(c.format), host);
        SCOPED_TRACE(std::string(c.format) + " " + (c.text ? c.text : "ok"));
        EXPECT_EQ(ok, c.text == nullptr);
        if (!c.text) {
            EXPECT_TRUE(host.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(host.messages[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(host.messages[0].buttons, QStringList{QStringLiteral("确定")});
    }
}

TEST(RenderFormat, WordsExtensionsAndOutputNames) {
    EXPECT_EQ(RenderFormatFor(QStringLiteral("VCD"))->preset, 0);
    EXPECT_EQ(RenderFormatFor(QStringLiteral("SVCD"))->preset, 1);
    EXPECT_EQ(RenderFormatFor(QStringLiteral("DVD"))->preset, 2);
    EXPECT_EQ(RenderFormatFor(QStringLiteral("AVI"))->extension, QStringLiteral(".avi"));
    EXPECT_FALSE(RenderFormatFor(QStringLiteral("dvd")));
    EXPECT_FALSE(RenderFormatFor(QStringLiteral("MKV")));
    EXPECT_EQ(RenderFormatFor(QStringLiteral("MP4"))->extension, QStringLiteral(".mp4"));
    EXPECT_EQ(RenderMp4Lines(0), 720);
    EXPECT_EQ(RenderMp4Lines(1), 1080);
    EXPECT_EQ(RenderMp4Lines(1, 720), 720);
    EXPECT_EQ(RenderMp4Lines(0, 1080), 1080);
    EXPECT_EQ(RenderMp4Lines(0, 576), 720); // not an MP4 size: the quality decides
    const RenderFormat vcd = *RenderFormatFor(QStringLiteral("VCD"));
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album"), vcd), QStringLiteral("/a/album.mpg"));
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album.mpg"), vcd), QStringLiteral("/a/album.mpg"));
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album.Mpg"), vcd), QStringLiteral("/a/album.Mpg"));
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album.avi"), vcd), QStringLiteral("/a/album.avi.mpg"));
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a.mpg/x"), vcd), QStringLiteral("/a.mpg/x.mpg"));
}

TEST(RenderJobSetup, FrameCountFromTemplatesOrSongs) {
    Project p;
    AddTemplate(p, QStringLiteral("250"));
    AddTemplate(p, QStringLiteral("125"));
    EXPECT_EQ(AlbumFrameCount(p), 375);
    p.lengthMode = 1;
    EXPECT_EQ(AlbumFrameCount(p), 0); // no songs
    auto song = [&](const char* seconds) {
        p.form7.suiListView4.append({QStringLiteral("/s.mp3"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("0"), QStringLiteral("0"), QString::fromLatin1(seconds)});
    };
    song("0");
    EXPECT_EQ(AlbumFrameCount(p), 0);
    song("205"); // 205 / 0.04 is 5125, not the 5124.99... of binary floating point
    EXPECT_EQ(AlbumFrameCount(p), 5125);
    song("61");
    EXPECT_EQ(AlbumFrameCount(p), 5125 + 1525);
}

TEST(ProgressLog, HoldsAtMost32000LinesDroppingTheOldest) {
    ProgressLog log;
    for (int i = 0; i < 32000; ++i)
        log.append(QString::number(i));
    EXPECT_EQ(log.lines().size(), 32000);
    EXPECT_EQ(log.lines().first(), QStringLiteral("0"));
    log.append(QStringLiteral("new"));
    EXPECT_EQ(log.lines().size(), 32000);
    EXPECT_EQ(log.lines().first(), QStringLiteral("1"));
    EXPECT_EQ(log.lines().last(), QStringLiteral("new"));
}

TEST(ConversionRun, ProgressLinesByStatus) {
    Project p;
    RecordingJobHost host;
    struct Sink : RenderLogSink {
        QStringList lines;
        void logLine(const QString& line) override { lines << line; }
    } sink;
    RenderSession s(p, host, &sink);
    s.conversion.reset(MclCreate());
    LogProgress(s, 1, 0, 0);
    LogProgress(s, 2, 17, 0);
    LogProgress(s, 3, 12, 4410);
    LogProgress(s, 7, 0, 0);
    LogProgress(s, 0, 0, 0);
    s.conversion.reset();
    ASSERT_EQ(sink.lines.size(), 5);
    EXPECT_EQ(sink.lines[0], QStringLiteral("Preparing conversion..."));
    EXPECT_EQ(sink.lines[1], QStringLiteral("Reducing colors, done frames: 17"));
    EXPECT_TRUE(sink.lines[2].startsWith(QStringLiteral("Frame: 12, Sample: 4410, Time Left: ")))
        << sink.lines[2].toStdString();
    EXPECT_EQ(sink.lines[3], QStringLiteral("Unrecognized status code"));
    EXPECT_TRUE(sink.lines[4].startsWith(QStringLiteral("Processing time: ")));
    EXPECT_EQ(host.yields, 5); // every log line is a pending-messages point
}

TEST(ConversionRun, AutoStopAndStopButtonAtThePendingMessagesPoint) {
    Project p;
    RecordingJobHost host;
    RenderSession s(p, host, nullptr);
    s.ListBox1 = QStringList(5, QStringLiteral("/f.bmp"));
    s.Edit2 = QStringLiteral("m");
    s.timer1Enabled = true;
    s.Edit5 = QStringLiteral("3");
    s.processEvents();
    EXPECT_FALSE(s.closeRequested);
    s.Edit5 = QStringLiteral("4");
    s.processEvents();
    EXPECT_TRUE(s.closeRequested);
    EXPECT_FALSE(s.timer1Enabled);

    RenderSession empty(p, host, nullptr); // no frames: -1 is at least 0 - 1
    empty.Edit2 = QStringLiteral("y");
    empty.timer1Enabled = true;
    empty.processEvents();
    EXPECT_TRUE(empty.closeRequested);

    RenderSession stop(p, host, nullptr);
    stop.stopRequested = true;
    stop.processEvents();
    EXPECT_TRUE(stop.closeRequested);
}

} // namespace
} // namespace lumivex::test
