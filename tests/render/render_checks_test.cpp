// The render entry's checks, the output name, the frame count and the log.
#include "model/project.h"
#include "model/table_columns.h"
#include "render/album_encoding.h"
#include "render/progress_log.h"
#include "render/render_checks.h"
#include "render/render_format.h"
#include "render/render_job.h"
#include "render/render_limits.h"
#include "render/render_session.h"
#include "support/recording_job_host.h"

#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// Exercises the render code below the user interface: the refusals made before a render, the
// disc-length warning, format lookup and output naming, album length, the bounded log and the
// session's pending-messages step. Small helpers append just enough table rows to a Project for a
// check to look at. The table-driven tests build the state for a case, call the function under
// test and compare its answer, and where a host is involved a RecordingJobHost keeps the messages
// that would have been shown. Texts are compared word for word or by a telling part, so a reworded
// message has to be changed here as well.
void AddTemplate(Project& p, const QString& frames = QStringLiteral("250")) {
    p.moban_suiListView.append({QString::number(p.moban_suiListView.count() + 1), QStringLiteral("t"),
                                QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("mpg"), frames,
                                QStringLiteral("25"), QStringLiteral("352"), QStringLiteral("288"),
                                QStringLiteral("/x.mpg")});
}
// Appends a template, then overwrites its two size cells. The row index is read after the append,
// so it is the new row, and calling this twice gives two templates with separate stages.
void AddStage(Project& p, int width, int height) {
    AddTemplate(p);
    TextTable& t = p.moban_suiListView;
    t.setSubItem(t.count() - 1, TemplateColumn::Width, QString::number(width));
    t.setSubItem(t.count() - 1, TemplateColumn::Height, QString::number(height));
}
void AddPhoto(Project& p) {
    p.daoruzhaopian_suiListView.append({QStringLiteral("/p.jpg")});
}
// Only the last cell varies: "1" marks a slot as fitted and "0" leaves the photo editing
// incomplete.
void AddSlot(Project& p, const QString& fitted) {
    p.zhaopiandaxiao_suiListView.append({QStringLiteral("1"), QStringLiteral("zp1"), QStringLiteral("jpg"),
                                         QStringLiteral("100"), QStringLiteral("80"), QStringLiteral("1"),
                                         fitted});
}

// Missing templates are reported before missing photos, and missing photos before unfitted slots.
// A case that fails several checks must still yield one message, that of the earliest.
TEST(RenderChecks, RunInOrderWithTheirMessagesAndCaptions) {
    struct Case {
        const char* format;
        bool templates, photos;
        const char* fitted; // nullptr: no slot rows
        const char* text;   // nullptr: the checks pass
        const char* caption;
    };
    // The caption depends on both the format and the failed check. VCD and SVCD are named alone
    // only when templates are missing and get the three-format caption after that; AVI gets the
    // three-format caption throughout, and DVD always its own.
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
        // The first slot is always fitted and the case sets the second, so "0" proves that the
        // check looks past the first row.
        if (c.fitted) {
            AddSlot(p, QStringLiteral("1"));
            AddSlot(p, QString::fromUtf8(c.fitted));
        }
        RecordingJobHost host;
        const bool ok = CheckRenderEntry(p, QString::fromLatin1(c.format), host);
        // The null test keeps a passing case's null text out of the string concatenation, which
        // would be undefined behaviour.
        SCOPED_TRACE(std::string(c.format) + " " + (c.text ? c.text : "ok"));
        EXPECT_EQ(ok, c.text == nullptr);
        if (!c.text) {
            EXPECT_TRUE(host.messages.isEmpty());
            continue;
        }
        // An ASSERT, because the lines below index messages[0] and must not run on an empty list.
        ASSERT_EQ(host.messages.size(), 1);
        EXPECT_EQ(host.messages[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(host.messages[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(host.messages[0].buttons, QStringList{QStringLiteral("确定")});
    }
}

// Only a stage with an empty side is refused. Very large or extremely narrow stages pass, at
// either quality setting, and the message gives the template's number, name and size.
TEST(RenderChecks, FramesEachFormatCannotMakeAreNamedBeforeTheRender) {
    struct Case {
        const char* format;
        QSize stage;
        int quality;
        QSize second;     // a second template's stage, or none
        const char* text; // a part of the message; nullptr: the sizes pass
    };
    const Case cases[] = {
        // Every template is fitted whole into the album's standard frame: no stage makes one too large.
        {"AVI", {4096, 4096}, 0, {}, nullptr},
        {"AVI", {2048, 1536}, 1, {}, nullptr},
        {"AVI", {352, 288}, 0, {4096, 300}, nullptr},
        {"MP4", {16384, 1}, 0, {}, nullptr},
        {"MP4", {1, 16384}, 1, {}, nullptr},
        {"MP4", {720, 576}, 0, {16384, 1}, nullptr},
        {"DVD", {0, 0}, 0, {}, "模板 1“t”的画面大小为 0 × 0,没有画面,无法制作相册。"},
        {"VCD", {352, 288}, 0, {0, 288}, "模板 2“t”的画面大小为 0 × 288,没有画面"},
        {"SVCD", {16384, 1}, 1, {}, nullptr}, // letterboxed into the preset's frame
        {"DVD", {4096, 4096}, 1, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.stage.width()) + "x" +
                     std::to_string(c.stage.height()));
        Project p;
        p.qualitySetting = c.quality;
        AddStage(p, c.stage.width(), c.stage.height());
        // A default QSize is -1 × -1 and invalid, so no second template is added. QSize counts
        // zero as valid, so the 0 × 288 case does get its row and is reported as template 2.
        if (c.second.isValid())
            AddStage(p, c.second.width(), c.second.height());
        AddPhoto(p);
        RecordingJobHost host;
        const QString format = QString::fromLatin1(c.format);
        EXPECT_EQ(CheckRenderEntry(p, format, host), c.text == nullptr);
        if (c.text) {
            ASSERT_EQ(host.messages.size(), 1);
            // Unlike the captions of the earlier checks, this one names the requested format
            // itself.
            EXPECT_EQ(host.messages[0].caption, QStringLiteral("制作 %1 相册").arg(format));
            EXPECT_TRUE(host.messages[0].text.contains(QString::fromUtf8(c.text)))
                << host.messages[0].text.toStdString();
            // The render itself refuses as well, before it writes anything.
            RenderJob job(p, host);
            // The output folder does not exist, so a run that got as far as opening its file would
            // fail for another reason. The same text in the result shows that the size check came
            // first.
            const RenderJob::Result r = job.run(format, QStringLiteral("/nonexistent/album"));
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.detail(), host.messages[0].text);
        } else {
            EXPECT_TRUE(host.messages.isEmpty());
        }
    }
    // --size of an MP4 names the short side of the album's shape, here 16:9.
    Project p;
    // The stage is 16:1, yet the frame stays 16:9: 720 lines give 720 × 16 / 9 = 1280 columns, and
    // 1080 lines give 1920.
    AddStage(p, 16000, 1000);
    EXPECT_EQ(RenderFrameSize(p, QStringLiteral("MP4"), 0, 720), QSize(1280, 720));
    EXPECT_EQ(RenderFrameSize(p, QStringLiteral("MP4"), 0, 1080), QSize(1920, 1080));
    EXPECT_TRUE(RenderSizeProblem(p, QStringLiteral("MP4"), 1080).isEmpty());
}

TEST(RenderLimits, AlbumsLongerThanTheirDiscAreWarnedAbout) {
    struct Case {
        const char* format;
        qint64 minutes;
        const char* text; // a part of the warning; nullptr: none
    };
    // The lengths lie on both sides of each disc's limit, such as 45 and 60 minutes around the 48
    // of an SVCD. MP4 and AVI are tied to no disc, so even 600 minutes pass without a warning.
    const Case cases[] = {
        {"VCD", 79, nullptr},
        {"VCD", 180, "相册长约 180 分钟,一张 VCD 光盘(80 分钟的 CD-R)只能放下约 80 分钟的 VCD 相册"},
        {"SVCD", 45, nullptr},
        {"SVCD", 60, "一张 SVCD 光盘(80 分钟的 CD-R)只能放下约 48 分钟的 SVCD 相册"},
        {"DVD", 90, nullptr},
        {"DVD", 120, "一张 DVD 光盘(单面单层 4.7 GB)只能放下约 95 分钟的 DVD 相册"},
        {"MP4", 600, nullptr},
        {"AVI", 600, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.minutes));
        // The function takes frames, not time. At 25 frames a second, 180 minutes become 180 × 60
        // × 25 = 270000 frames.
        const QString warning = DiscLengthWarning(QString::fromLatin1(c.format), c.minutes * 60 * 25);
        if (c.text) {
            EXPECT_TRUE(warning.contains(QString::fromUtf8(c.text))) << warning.toStdString();
            // The warning closes with a question, so it must read as something the user can accept
            // and not as a refusal.
            EXPECT_TRUE(warning.endsWith(QStringLiteral("仍要制作吗?"))) << warning.toStdString();
        } else {
            EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
        }
    }
    // A VCD streams at a CD's own rate: 80 minutes fill the 80-minute disc.
    EXPECT_EQ(DiscCapacityFor(QStringLiteral("VCD"))->seconds, 80 * 60);
    EXPECT_EQ(DiscCapacityFor(QStringLiteral("MP4")), std::nullopt);
}

TEST(RenderFormat, WordsExtensionsAndOutputNames) {
    EXPECT_EQ(RenderFormatFor(QStringLiteral("VCD"))->preset, 0);
    EXPECT_EQ(RenderFormatFor(QStringLiteral("SVCD"))->preset, 1);
    EXPECT_EQ(RenderFormatFor(QStringLiteral("DVD"))->preset, 2);
    EXPECT_EQ(RenderFormatFor(QStringLiteral("AVI"))->extension, QStringLiteral(".avi"));
    // Format words are matched with their case, so "dvd" finds nothing although "DVD" does.
    EXPECT_FALSE(RenderFormatFor(QStringLiteral("dvd")));
    EXPECT_FALSE(RenderFormatFor(QStringLiteral("MKV")));
    EXPECT_EQ(RenderFormatFor(QStringLiteral("MP4"))->extension, QStringLiteral(".mp4"));
    // Quality 0 means 720 lines and quality 1 means 1080, unless the second argument asks for one
    // of these two sizes, which then wins.
    EXPECT_EQ(RenderMp4Lines(0), 720);
    EXPECT_EQ(RenderMp4Lines(1), 1080);
    EXPECT_EQ(RenderMp4Lines(1, 720), 720);
    EXPECT_EQ(RenderMp4Lines(0, 1080), 1080);
    EXPECT_EQ(RenderMp4Lines(0, 576), 720); // not an MP4 size: the quality decides
    const RenderFormat vcd = *RenderFormatFor(QStringLiteral("VCD"));
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album"), vcd), QStringLiteral("/a/album.mpg"));
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album.mpg"), vcd), QStringLiteral("/a/album.mpg"));
    // The extension is recognised whatever its case, and the user's spelling is kept. Otherwise
    // this name would become album.Mpg.mpg.
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album.Mpg"), vcd), QStringLiteral("/a/album.Mpg"));
    // Another format's extension is treated as part of the name: it is kept and the right one
    // added after it.
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a/album.avi"), vcd), QStringLiteral("/a/album.avi.mpg"));
    // Only the end of the path counts, so ".mpg" in a folder name does not stop the extension from
    // being added.
    EXPECT_EQ(RenderOutputPath(QStringLiteral("/a.mpg/x"), vcd), QStringLiteral("/a.mpg/x.mpg"));
}

TEST(RenderJobSetup, FrameCountFromTemplatesOrSongs) {
    Project p;
    AddTemplate(p, QStringLiteral("250"));
    AddTemplate(p, QStringLiteral("125"));
    EXPECT_EQ(AlbumFrameCount(p), 375);
    // In this mode the songs alone set the length, and the 375 template frames no longer count.
    p.lengthMode = 1;
    EXPECT_EQ(AlbumFrameCount(p), 0); // no songs
    // The song's length in seconds is the sixth cell, held as text.
    auto song = [&](const char* seconds) {
        p.form7.suiListView4.append({QStringLiteral("/s.mp3"), QStringLiteral("1"), QStringLiteral("2"),
                                     QStringLiteral("0"), QStringLiteral("0"), QString::fromLatin1(seconds)});
    };
    song("0");
    EXPECT_EQ(AlbumFrameCount(p), 0);
    song("205"); // 205 / 0.04 is 5125, not the 5124.99... of binary floating point
    EXPECT_EQ(AlbumFrameCount(p), 5125);
    // 61 / 0.04 is 1525 frames, added to the 5125 of the song before; the zero-length song still
    // in the table adds nothing.
    song("61");
    EXPECT_EQ(AlbumFrameCount(p), 5125 + 1525);
}

TEST(ProgressLog, HoldsAtMost32000LinesDroppingTheOldest) {
    ProgressLog log;
    for (int i = 0; i < 32000; ++i)
        log.append(QString::number(i));
    EXPECT_EQ(log.lines().size(), 32000);
    EXPECT_EQ(log.lines().first(), QStringLiteral("0"));
    // The log is exactly full here, so one more line must push out "0" and leave the size
    // unchanged.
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
    // The numbers after the session are status, frame and sample. Status 2 prints only the frame,
    // status 3 prints both, and a status without a text of its own, here 7, still produces a line.
    LogProgress(s, 1, 0, 0);
    LogProgress(s, 2, 17, 0);
    LogProgress(s, 3, 12, 4410);
    LogProgress(s, 7, 0, 0);
    LogProgress(s, 0, 0, 0);
    s.conversion.reset();
    ASSERT_EQ(sink.lines.size(), 5);
    EXPECT_EQ(sink.lines[0], QStringLiteral("Preparing conversion..."));
    EXPECT_EQ(sink.lines[1], QStringLiteral("Reducing colors, done frames: 17"));
    // Only the start is compared, since the time that follows differs from run to run.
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
    // With five frames the last index is 4. Position 3 lets the run go on, and position 4 reaches
    // 5 - 1, which requests the close and switches the timer off.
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
    // The stop request closes the session without the timer being switched on or any frames being
    // listed.
    stop.stopRequested = true;
    stop.processEvents();
    EXPECT_TRUE(stop.closeRequested);
}

} // namespace
} // namespace lumivex::test
