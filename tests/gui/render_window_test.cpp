// The render entries and the render window: checks, save dialog, refused and confirmed output
// names, the run with its bar, log and remaining time, the result message, stopping (button
// and title bar) and a run that has nothing to convert.
#include "album_fixture.h"
#include "render/render_window.h"
#include "support/mp4_boxes.h"
#include "support/test_photos.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace lumivex::test {
namespace {

// A render keeps RenderEntry from returning until the window has closed. A test therefore sets the
// save answer and starts its timers first, lets them act from inside that call, and checks files,
// messages and labels afterwards. The window object outlives its closing, so control() and
// result() still give the last run's state.
class RenderWindowTest : public AlbumFixture {
  protected:
    TfrmMain* window() { return windows->frmMain; }
    template <typename T = QWidget> T* control(const char* name) { return Find<T>(window(), name); }

    // Runs `action` every 10 ms while the render window is open, until it returns true.
    void whileOpen(std::function<bool()> action) {
        // The timer ticks in whatever event loop runs next, also before the window is shown and
        // after it is hidden, so an action has to test isVisible() itself. As a child of the
        // window it lives until the window is destroyed, even when the action never returns true.
        auto* poll = new QTimer(window());
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
            if (action())
                poll->stop();
        });
        poll->start();
    }
    // lastBar keeps the highest value seen, not the latest, while maxBar is overwritten with the
    // bar's maximum at each tick that finds the window visible. Both stay 0 if no tick does.
    int maxBar = 0, lastBar = 0;
    QStringList remainingTexts;
    void watchProgress() {
        whileOpen([this] {
            if (!window()->isVisible())
                return false;
            maxBar = control<QProgressBar>("suiProgressBar1")->maximum();
            lastBar = std::max(lastBar, control<QProgressBar>("suiProgressBar1")->value());
            const QString t = control<QLabel>("Label_shengyu")->text();
            // Only a changed text is added: readings A, A, B, A are kept as A, B, A.
            if (remainingTexts.isEmpty() || remainingTexts.back() != t)
                remainingTexts << t;
            return false;
        });
    }
};

TEST_F(RenderWindowTest, ChecksComeBeforeTheSaveDialog) {
    form1()->RenderEntry(QStringLiteral("DVD"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("制作 DVD 相册"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("没有导入模板"));
    EXPECT_EQ(dialogs.saveCalls, 0);
    makeAlbum(25);
    dialogs.saveAnswer.clear(); // cancelled
    form1()->RenderEntry(QStringLiteral("VCD"));
    EXPECT_EQ(dialogs.saveCalls, 1);
    // Still the one message from the first call: cancelling the save dialog ends the entry without
    // a word and without opening the window.
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(window()->isVisible());
}

TEST_F(RenderWindowTest, RendersWithBarLogAndResultMessage) {
    makeAlbum(50, 2);
    // Given without an extension; the VCD entry adds .mpg itself, which is the name looked for
    // below.
    dialogs.saveAnswer = path(QStringLiteral("album"));
    watchProgress();
    form1()->RenderEntry(QStringLiteral("VCD"));

    const QString out = path(QStringLiteral("album.mpg"));
    ASSERT_TRUE(QFileInfo(out).size() > 0);
    EXPECT_FALSE(window()->isVisible());
    // The bar counts frames: 50 frames give a maximum of 50, and at 25 frames a second they make
    // the 2 seconds checked in the message and in the file.
    EXPECT_EQ(maxBar, 50);
    EXPECT_GT(lastBar, 0); // seen moving while the window was open
    EXPECT_EQ(control<QProgressBar>("suiProgressBar1")->value(), 50);
    // The list keeps its rows after the window is hidden, so the log can be read here. contains()
    // on a QStringList compares whole lines, so the two spaces before the 50 below have to match
    // exactly.
    const QStringList log = [&] {
        QStringList lines;
        auto* list = control<QListWidget>("lstProgress");
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }();
    EXPECT_TRUE(log.contains(QStringLiteral("Starting conversion..."))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Total frames:  50")));
    EXPECT_EQ(control<QLabel>("Label_shape")->text(), QStringLiteral("相册画面: 4:3"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("制作 VCD 相册"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(out)) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("时长: 00:02")));
    EXPECT_EQ(dialogs.messages[0].buttons,
              (QStringList{QStringLiteral("打开文件夹"), QStringLiteral("确定")}));
    ASSERT_EQ(urls.size(), 1u); // button 1: the folder opens
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(work.path()));
    const ProbeInfo probe = Probe(out);
    EXPECT_EQ(probe.videoCodec, QStringLiteral("mpeg1video"));
    EXPECT_NEAR(probe.duration, 2.0, 0.2);
}

TEST_F(RenderWindowTest, Mp4EntryUnderDvdRendersAtTheQualitysLinesWithTheIndexFirst) {
    auto* dvd = Find<QLabel>(form1(), "Label13_anniumingcheng");
    auto* mp4 = Find<QLabel>(form1(), "Label18_anniumingcheng");
    ASSERT_TRUE(dvd && mp4);
    EXPECT_EQ(mp4->text(), QStringLiteral("制作 MP4"));
    EXPECT_EQ(mp4->geometry(), dvd->geometry().translated(0, 31));
    // The same checks as the other render entries, with the entry's own caption.
    Click(mp4);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("制作 MP4 相册"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("没有导入模板"));
    EXPECT_EQ(dialogs.saveCalls, 0);

    makeAlbum(25, 1);
    // The width follows from the height and the 352:288 shape: 720 * 352 / 288 = 880 and 1080 *
    // 352 / 288 = 1320.
    const struct {
        int quality, width, height;
    } cases[] = {{0, 880, 720}, {1, 1320, 1080}}; // 352 x 288 at square pixels
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        project.qualitySetting = c.quality;
        // Messages pile up over the calls, so they are cleared for the exact count of 1 below. The
        // height in the file name gives each pass a new file; a name already on disk would bring
        // up the replace question as an extra message.
        dialogs.messages.clear();
        const QString name = path(QStringLiteral("album%1").arg(c.height));
        dialogs.saveAnswer = name;
        Click(mp4);
        EXPECT_EQ(dialogs.saveFilter, QStringLiteral("MP4 文件 (*.mp4)"));
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("制作 MP4 相册"));
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("相册制作完成")))
            << dialogs.messages[0].text.toStdString();
        const QString out = name + QStringLiteral(".mp4");
        EXPECT_TRUE(dialogs.messages[0].text.contains(out));

        // With compact=nokey=1 ffprobe prints one line per section, the values joined by bars
        // without their keys, and a stream shows only the fields it has. The video line thus ends
        // in width and height and the audio line in the sample rate, which lets the checks below
        // compare whole lines.
        const ToolResult probe =
            RunTool(QStringLiteral("ffprobe"),
                    {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                     QStringLiteral("format=format_name:stream=codec_name,profile,width,height,sample_rate"),
                     QStringLiteral("-of"), QStringLiteral("compact=nokey=1"), out});
        ASSERT_EQ(probe.exitCode, 0);
        const QString probed = probe.output;
        const QStringList lines = probed.trimmed().split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(QStringLiteral("stream|h264|High|%1|%2").arg(c.width).arg(c.height)))
            << probed.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("stream|aac|LC|48000"))) << probed.toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("format|mov,mp4,m4a,3gp,3g2,mj2"))) << probed.toStdString();
        const QStringList boxes = Mp4TopLevelBoxes(out);
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.first(), QStringLiteral("ftyp"));
        // indexOf() gives -1 for a missing box, and -1 would pass as "before mdat", so moov has to
        // be found first. A missing mdat fails the next check, as no index is below -1. With moov
        // ahead of mdat a player can start before it has the whole file.
        EXPECT_GE(boxes.indexOf(QStringLiteral("moov")), 0) << boxes.join(' ').toStdString();
        EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat")));
        EXPECT_EQ(CountFrames(out), 25);
    }
}

TEST_F(RenderWindowTest, OutputNamesThatAreInputsOrExistingFiles) {
    makeAlbum(25, 1);
    // An input as the output: a template package, chosen with its extension or without.
    const QString package = project.moban_suiListView.subItem(0, 8);
    const QByteArray before = ReadAll(package);
    // chopped(4) takes off a dot and three letters. Even for the shortened name the message has to
    // give the package's full path, and the refusal has to come before the window opens.
    for (const QString& name : {package, package.chopped(4)}) {
        dialogs.messages.clear();
        dialogs.saveAnswer = name;
        form1()->RenderEntry(QStringLiteral("VCD"));
        ASSERT_EQ(dialogs.messages.size(), 1) << name.toStdString();
        EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("不能把相册保存为正在使用的文件")));
        EXPECT_TRUE(dialogs.messages[0].text.contains(package));
        EXPECT_FALSE(window()->isVisible());
    }
    EXPECT_EQ(ReadAll(package), before);
    // An existing file at the final name is replaced only when the user says so.
    const QString existing = WriteText(path(QStringLiteral("old.avi")), "keep me");
    dialogs.saveAnswer = path(QStringLiteral("old")); // the extension is added
    dialogs.messages.clear();
    // Answers 2, the second button (否), so the entry ends after the question and the file keeps
    // its text.
    dialogs.answer = [](const RecordingDialogs::Message&) { return 2; };
    form1()->RenderEntry(QStringLiteral("AVI"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    EXPECT_TRUE(dialogs.messages[0].text.contains(existing));
    EXPECT_EQ(ReadAll(existing), QByteArray("keep me"));
    // Without an answer function the recorder's own reply applies, and the same entry now goes
    // through: the question comes first, then at least one message about the run, and the text
    // file has become an mpeg4 video.
    dialogs.answer = {};
    dialogs.messages.clear();
    form1()->RenderEntry(QStringLiteral("AVI"));
    EXPECT_GE(dialogs.messages.size(), 2);
    EXPECT_EQ(Probe(existing).videoCodec, QStringLiteral("mpeg4"));
}

TEST_F(RenderWindowTest, TitleBarCloseDuringARenderStopsIt) {
    makeAlbum(250, 10);
    dialogs.saveAnswer = path(QStringLiteral("stopped"));
    whileOpen([this] {
        // Waits for 40 of the 250 frames on the bar, so that there is something to keep when the
        // close button is pressed. The checks below ask for more than 30 frames, which leaves some
        // room between the bar and what is in the file, and for fewer than 250, which shows that
        // the render did not simply finish.
        if (!window()->isVisible() || control<QProgressBar>("suiProgressBar1")->value() < 40)
            return false;
        Click(control("Label_guanbi"));
        return true;
    });
    form1()->RenderEntry(QStringLiteral("DVD"));
    EXPECT_FALSE(window()->isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("已停止制作")))
        << dialogs.messages[0].text.toStdString();
    // What was made so far is a playable file, not the album's name.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("stopped.mpg"))));
    const RenderJob::Result& r = window()->result();
    // Has to stop the test here: an empty path would be "contained" in any message, and the probes
    // below would have no file to read.
    ASSERT_FALSE(r.partialPath.isEmpty());
    EXPECT_TRUE(dialogs.messages[0].text.contains(r.partialPath));
    EXPECT_GT(r.framesWritten, 30);
    EXPECT_LT(r.framesWritten, 250);
    const ProbeInfo probe = Probe(r.partialPath);
    EXPECT_EQ(probe.videoCodec, QStringLiteral("mpeg2video"));
    EXPECT_GT(CountFrames(r.partialPath), 30);
}

TEST_F(RenderWindowTest, DiscImageBoxMakesTheImageAfterTheAlbumAndTheMessageNamesIt) {
    auto* box = Find<QCheckBox>(form1(), "CheckBox_guangpan");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->accessibleName(), QStringLiteral("同时制作光盘映像"));
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(project.discImage);

    makeAlbum(50);
    dialogs.saveAnswer = path(QStringLiteral("album"));
    QStringList labels;
    // The disc image step is visible only through the label's text while the window is open, so
    // the texts are collected during the run, one entry per change, and searched after it.
    whileOpen([&] {
        const QString text = window()->textLabel()->text();
        if (window()->isVisible() && (labels.isEmpty() || labels.back() != text))
            labels << text;
        return false;
    });
    form1()->RenderEntry(QStringLiteral("DVD"));
    EXPECT_TRUE(labels.contains(QStringLiteral("正在制作 DVD 光盘映像 …"))) << labels.join('|').toStdString();
    const QString iso = path(QStringLiteral("album.iso"));
    EXPECT_TRUE(QFileInfo(iso).size() > 0);
    // One message covers both results: the image is reported inside the album's own message, not
    // in a second one.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("光盘映像: ") + iso))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].buttons,
              (QStringList{QStringLiteral("打开文件夹"), QStringLiteral("确定")}));
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile(work.path()));
    // Still on for the next render.
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(project.discImage);
}

TEST_F(RenderWindowTest, DiscImageWithoutItsProgramsIsRefusedBeforeTheSaveDialog) {
    Find<QCheckBox>(form1(), "CheckBox_guangpan")->click();
    makeAlbum(25);
    QTemporaryDir noPrograms;
    const QByteArray oldPath = qgetenv("PATH");
    // PATH is set to an empty folder so that the disc programs can't be found. It counts for the
    // whole process, so it is put back right after the call and before any ASSERT that could leave
    // the test early; otherwise later tests would not find their tools either.
    qputenv("PATH", noPrograms.path().toLocal8Bit());
    form1()->RenderEntry(QStringLiteral("DVD"));
    qputenv("PATH", oldPath);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("制作光盘映像"));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("请先安装软件包 dvdauthor、genisoimage")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.saveCalls, 0);
    // An AVI has no disc image: the box does not stand in its way.
    dialogs.saveAnswer.clear();
    qputenv("PATH", noPrograms.path().toLocal8Bit());
    form1()->RenderEntry(QStringLiteral("AVI"));
    qputenv("PATH", oldPath);
    EXPECT_EQ(dialogs.saveCalls, 1);
}

TEST_F(RenderWindowTest, StopDuringTheDiscImageKeepsTheAlbumAndMakesNoImage) {
    Find<QCheckBox>(form1(), "CheckBox_guangpan")->click();
    makeAlbum(50);
    dialogs.saveAnswer = path(QStringLiteral("album"));
    whileOpen([this] {
        // The label names the disc image only once the album itself is finished, so the button
        // pressed here stops the second step and not the render.
        if (!window()->isVisible() || !window()->textLabel()->text().contains(QStringLiteral("光盘映像")))
            return false;
        Click(control("suiButton1"));
        return true;
    });
    form1()->RenderEntry(QStringLiteral("DVD"));
    EXPECT_FALSE(window()->isVisible());
    // A stop in this step has its own flag, and the message still begins with the album's success.
    EXPECT_TRUE(window()->result().discStopped);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("相册制作完成。")));
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("光盘映像已停止制作")))
        << dialogs.messages[0].text.toStdString();
    // The two patterns would also list an image or a leftover work folder, since entryList()
    // returns folders as well as files. Only the finished album may remain, at its full 2 seconds.
    EXPECT_EQ(QDir(work.path()).entryList({QStringLiteral("album*"), QStringLiteral("lumivex-disc-*")}),
              QStringList{QStringLiteral("album.mpg")});
    EXPECT_NEAR(Probe(path(QStringLiteral("album.mpg"))).duration, 2.0, 0.2);
}

// The zero timer is queued before RenderEntry, so it fires in the first event loop that the call
// runs. A stop that early still has to count: the result says stopped and no file appears under
// the album's name.
TEST_F(RenderWindowTest, StopBeforeTheDispatchTickMakesNoFile) {
    makeAlbum(50);
    dialogs.saveAnswer = path(QStringLiteral("never"));
    // Pressed as soon as the window's loop runs, before or at the dispatch tick.
    QTimer::singleShot(0, window(), [this] { window()->suiButton1Click(); });
    form1()->RenderEntry(QStringLiteral("VCD"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("never.mpg"))));
    EXPECT_TRUE(window()->result().stopped);
}

TEST_F(RenderWindowTest, MusicLengthWithoutSongsSaysNothingWasMade) {
    makeAlbum(25);
    // Mode 1 takes the length from the songs instead of the templates. The album has none, so
    // there is no length to render, although its templates alone would give 25 frames.
    project.lengthMode = 1;
    dialogs.saveAnswer = path(QStringLiteral("empty"));
    bool logShown = false;
    // Runs while the message is being answered, which in this case happens with the window still
    // open and the log in view. The button press is queued rather than made here, so that it
    // reaches the window after the answer has been returned; it is what closes the window and lets
    // RenderEntry return.
    dialogs.answer = [&](const RecordingDialogs::Message&) {
        logShown = control("lstProgress")->isVisible();
        QTimer::singleShot(0, window(), [this] { Click(control("suiButton1")); });
        return 1;
    };
    form1()->RenderEntry(QStringLiteral("SVCD"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("没有可以制作的内容")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("请先选择音乐")));
    EXPECT_TRUE(logShown);
    EXPECT_FALSE(window()->isVisible());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("empty.mpg"))));
    auto* list = control<QListWidget>("lstProgress");
    EXPECT_EQ(list->item(list->count() - 1)->text(), QStringLiteral("Nothing to convert."));
}

} // namespace
} // namespace lumivex::test
