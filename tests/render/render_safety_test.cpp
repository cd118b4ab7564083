// What a render must never do: overwrite one of its inputs, leave a half-written file under
// the album's name, share a data tree with another run, or report an album it did not make.
#include "lyrics/lyric_selection.h"
#include "music/music_selection.h"
#include "photos/photo_fitting.h"
#include "photos/photo_import.h"
#include "platform/mcl_output_file.h"
#include "platform/music_player.h"
#include "render/render_job.h"
#include "render/render_output.h"
#include "render_fixtures.h"
#include "storage/data_root_lock.h"
#include "storage/working_folders.h"
#include "support/recording_job_host.h"
#include "support/small_disk.h"
#include "support/temp_drive.h"
#include "templates/template_import.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumivex::test {
namespace {

QByteArray Digest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

QStringList Unfinished(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral("*unfinished*")}, QDir::Files);
}

// A host that presses the stop button once `after` frames have gone by.
class StoppingHost : public RecordingJobHost {
  public:
    std::function<void()> stop;
    int after = -1;
    void yield() override {
        RecordingJobHost::yield();
        if (after >= 0 && progress() >= after && stop) {
            stop();
            after = -1;
        }
    }
};

struct Album : AlbumOnDrive<StoppingHost> {
    QString addTemplate(int frames, const QString& name = QStringLiteral("tiny")) {
        TinyTemplate t;
        t.name = name;
        t.frames = frames;
        const QString package = MakeTemplatePackage(work.path(), t);
        ImportTemplates(project, {package}, host);
        return package;
    }
    QString addPhoto() {
        const QString photo = MakePhoto(path(QStringLiteral("photo.jpg")), 320, 240, QColor(240, 200, 40));
        ImportPhotos(project, {photo}, host);
        return photo;
    }
    RenderJob::Result render(const QString& format, const QString& chosen, int stopAfter = -1) {
        RenderJob job(project, host);
        host.setProgress(0); // the count of an earlier run would stop this one at once
        host.after = stopAfter;
        host.stop = [&job] { job.requestStop(); };
        const RenderJob::Result r = job.run(format, chosen);
        host.stop = nullptr;
        return r;
    }
};

TEST(RenderOutput, AnOutputThatIsAnInputIsRefusedAndLeftAsItWas) {
    Album a;
    const QString package = a.addTemplate(10);
    const QString photo = a.addPhoto();
    // A song that is an .mpg, and a lyric file reached through another folder.
    const QString song = a.path(QStringLiteral("tune.mpg"));
    QFile::copy(MakeTone(a.path(QStringLiteral("tune.mp3")), {.seconds = 1.0}), song);
    ASSERT_TRUE(AddMusic(a.project, a.player, song, a.host));
    const QString lyric = WriteText(a.path(QStringLiteral("words.avi")), "[00:01.00]la\n");
    AddLyric(a.project, lyric, a.host);
    QDir().mkpath(a.path(QStringLiteral("sub")));
    const QString photoLink = a.path(QStringLiteral("link.avi"));
    ASSERT_TRUE(QFile::link(photo, photoLink));

    struct Case {
        const char* format;
        QString chosen;
        QString input; // the file that must stay as it was
    } cases[] = {
        {"VCD", package.chopped(4), package},                   // the extension makes it the package
        {"DVD", package, package},                              // named with its extension
        {"SVCD", song.chopped(4), song},                        // a song that is an .mpg
        {"AVI", a.path(QStringLiteral("sub/../words")), lyric}, // "../" to the lyric file
        {"AVI", photoLink, photo},                              // a link to a photo
        {"AVI", a.drive.dataRoot() + QStringLiteral("vardex/dc/l_n/l_n.bmp"), QString()}, // working tree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const QByteArray before = c.input.isEmpty() ? QByteArray() : Digest(c.input);
        const RenderJob::Result r = a.render(QString::fromLatin1(c.format), c.chosen);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error->kind, Error::Kind::Argument);
        EXPECT_TRUE(r.detail().contains(QStringLiteral("会覆盖用到的文件"))) << r.detail().toStdString();
        EXPECT_EQ(r.framesWritten, 0);
        if (!c.input.isEmpty()) {
            EXPECT_EQ(Digest(c.input), before);
        }
    }
    EXPECT_TRUE(Unfinished(a.work.path()).isEmpty());
    EXPECT_EQ(InputAtOutputPath(a.project, a.path(QStringLiteral("album.mpg"))), QString());
}

TEST(RenderOutput, TheAlbumTakesItsNameOnlyWhenEveryFrameIsWritten) {
    Album a;
    a.addTemplate(150);
    a.addPhoto();
    const QString album = a.path(QStringLiteral("album.avi"));
    WriteText(album, "an older album");

    // Stopped half way: the older file stays, the frames so far are kept under a name
    // that says so, and the result says how many there are.
    RenderJob::Result r = a.render(QStringLiteral("AVI"), album, 40);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.frames, 150);
    EXPECT_GT(r.framesWritten, 30);
    EXPECT_LT(r.framesWritten, 150);
    EXPECT_EQ(Digest(album), Digest(WriteText(a.path(QStringLiteral("same")), "an older album")));
    EXPECT_EQ(QFileInfo(r.partialPath).fileName(), QStringLiteral("album.unfinished.avi"));
    EXPECT_TRUE(r.detail().contains(r.partialPath)) << r.detail().toStdString();
    EXPECT_TRUE(r.detail().contains(QStringLiteral("在第 %1 帧(共 150 帧)时停止了制作").arg(r.framesWritten)))
        << r.detail().toStdString();
    EXPECT_EQ(CountFrames(r.partialPath), r.framesWritten);
    EXPECT_NEAR(Probe(r.partialPath).duration, r.framesWritten * 0.04, 0.05); // the index is there

    // A run to the end replaces the older file and leaves no unfinished one of its own.
    r = a.render(QStringLiteral("AVI"), album);
    ASSERT_TRUE(r.ok()) << r.detail().toStdString();
    EXPECT_EQ(r.outputPath, album);
    EXPECT_EQ(r.framesWritten, 150);
    EXPECT_EQ(CountFrames(album), 150);
    EXPECT_EQ(Unfinished(a.work.path()), QStringList{QStringLiteral("album.unfinished.avi")});
}

TEST(RenderOutput, NoAlbumIsNoSuccess) {
    Album a;
    a.addTemplate(10);
    a.addPhoto();
    a.project.lengthMode = 1; // music length without songs: nothing to render
    RenderJob::Result r = a.render(QStringLiteral("VCD"), a.path(QStringLiteral("none")));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, Error::Kind::Argument);
    EXPECT_EQ(r.frames, 0);
    EXPECT_TRUE(r.detail().contains(QStringLiteral("没有生成相册"))) << r.detail().toStdString();
    EXPECT_TRUE(r.detail().contains(r.outputPath)) << r.detail().toStdString();
    EXPECT_FALSE(QFileInfo::exists(r.outputPath));
    EXPECT_TRUE(Unfinished(a.work.path()).isEmpty());

    // Stopped before the first frame reaches the file.
    a.project.lengthMode = 0;
    r = a.render(QStringLiteral("VCD"), a.path(QStringLiteral("none")), 0);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(QFileInfo::exists(r.outputPath));
}

// Noise takes room in every key frame, so a short album fills a small disk.
QString MakeNoisePhoto(const QString& path, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    EXPECT_TRUE(image.save(path, "JPG", 95));
    return path;
}

QStringList FilesOn(const SmallDisk& disk) {
    return QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(RenderOutput, AFullDiskEndsTheFileSoThatItPlays) {
    for (const char* format : {"MP4", "AVI"}) {
        SCOPED_TRACE(format);
        Album a;
        TinyTemplate t;
        t.width = 720;
        t.height = 576;
        t.frames = 375;
        ImportTemplates(a.project, {MakeTemplatePackage(a.work.path(), t)}, a.host);
        ImportPhotos(a.project, {MakeNoisePhoto(a.path(QStringLiteral("noise.jpg")), 640, 480)}, a.host);
        const QString word = QString::fromLatin1(format);
        // The whole album, to size the small disk by: the space kept to end a file and half the album.
        const RenderJob::Result whole = a.render(word, a.path(QStringLiteral("whole")));
        ASSERT_TRUE(whole.ok()) << whole.detail().toStdString();
        const qint64 size = QFileInfo(whole.outputPath).size();
        ASSERT_GT(size, MclOutputFile::kBaseReserve);
        SmallDisk disk((MclOutputFile::kBaseReserve + size / 2) / 4096 * 4096);
        if (!disk.mounted())
            GTEST_SKIP() << disk.why().toStdString();

        a.host.messages.clear();
        const RenderJob::Result r = a.render(word, disk.filePath(QStringLiteral("album")));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error->kind, Error::Kind::Write);
        EXPECT_TRUE(r.detail().contains(QStringLiteral("磁盘已满"))) << r.detail().toStdString();
        ASSERT_FALSE(r.partialPath.isEmpty()) << r.detail().toStdString();
        EXPECT_TRUE(r.detail().contains(QStringLiteral("未完成的相册保存在“%1”").arg(r.partialPath)))
            << r.detail().toStdString();
        EXPECT_GT(r.framesWritten, 50);
        EXPECT_LT(r.framesWritten, 375);
        // It plays: its index is there, and a decoder finds every frame the result counts.
        EXPECT_EQ(CountFrames(r.partialPath), r.framesWritten);
        // (The songs reach the encoder a little ahead of the pictures: the sound may last longer.)
        EXPECT_NEAR(Probe(r.partialPath).video.value(QStringLiteral("duration")).toString().toDouble(),
                    r.framesWritten * 0.04, 0.1);
        EXPECT_EQ(DecodeErrors(r.partialPath), QString());
        // The space kept for the end was given back: the album is all there is on the disk.
        EXPECT_EQ(FilesOn(disk), QStringList{QFileInfo(r.partialPath).fileName()});
        // Before the render the user was told that the disk might fill up.
        ASSERT_FALSE(a.host.messages.isEmpty());
        EXPECT_EQ(a.host.messages[0].caption, QStringLiteral("制作 %1 相册").arg(word));
        EXPECT_TRUE(a.host.messages[0].text.contains(QStringLiteral("磁盘可能会写满")))
            << a.host.messages[0].text.toStdString();
        EXPECT_EQ(a.host.messages[0].buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    }
}

TEST(RenderOutput, ADiskWithoutRoomForTheAlbumKeepsNothing) {
    Album a;
    a.addTemplate(100);
    a.addPhoto();
    SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    // Told that the disk is too full, the user does not go on: nothing starts.
    a.host.answer = [](const MessageRecorder::Message&) { return 2; };
    RenderJob::Result r = a.render(QStringLiteral("MP4"), disk.filePath(QStringLiteral("album")));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.framesWritten, 0);
    ASSERT_EQ(a.host.messages.size(), 1);
    EXPECT_TRUE(a.host.messages[0].text.contains(QStringLiteral("磁盘可能会写满")));
    EXPECT_TRUE(FilesOn(disk).isEmpty());

    // Going on, the disk has no room even to end a file: nothing is kept, and the result says so.
    a.host.answer = nullptr;
    r = a.render(QStringLiteral("MP4"), disk.filePath(QStringLiteral("album")));
    ASSERT_FALSE(r.ok());
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(r.partialPath.isEmpty());
    EXPECT_TRUE(r.detail().contains(QStringLiteral("没有生成相册"))) << r.detail().toStdString();
    EXPECT_TRUE(FilesOn(disk).isEmpty());
}

TEST(RenderOutput, AnyNameTheFolderTakesCanBeRendered) {
    Album a;
    a.addTemplate(60);
    a.addPhoto();
    // The longest names a folder takes (255 bytes), "album.unfinished.avi" would not fit.
    for (const int bytes : {241, 251, 255}) {
        SCOPED_TRACE(bytes);
        const QString name = QString(bytes - 4, QLatin1Char('a')) + QStringLiteral(".avi");
        // Stopped, the frames so far are kept under a shortened name that still says what it is.
        RenderJob::Result r = a.render(QStringLiteral("AVI"), a.path(name), 20);
        ASSERT_TRUE(r.stopped) << r.detail().toStdString();
        const QString kept = QFileInfo(r.partialPath).fileName();
        EXPECT_LE(QFile::encodeName(kept).size(), 255);
        EXPECT_TRUE(kept.endsWith(QStringLiteral(".unfinished.avi"))) << kept.toStdString();
        EXPECT_TRUE(kept.startsWith(QStringLiteral("aaaa"))) << kept.toStdString();
        EXPECT_GT(r.framesWritten, 0);
        EXPECT_EQ(CountFrames(r.partialPath), r.framesWritten);
        QFile::remove(r.partialPath);
        r = a.render(QStringLiteral("AVI"), a.path(name));
        ASSERT_TRUE(r.ok()) << r.detail().toStdString();
        EXPECT_EQ(QFileInfo(r.outputPath).fileName(), name);
        EXPECT_EQ(CountFrames(r.outputPath), 60);
        QFile::remove(r.outputPath);
    }
    // A name of several bytes per character is cut between characters, never inside one.
    const QString wide = QString(80, QChar(0x76F8)) + QStringLiteral(".avi"); // 244 bytes
    const RenderJob::Result r = a.render(QStringLiteral("AVI"), a.path(wide), 20);
    ASSERT_TRUE(r.stopped) << r.detail().toStdString();
    EXPECT_TRUE(QFileInfo(r.partialPath).fileName().startsWith(QString(76, QChar(0x76F8))))
        << r.partialPath.toStdString();
}

TEST(RenderOutput, ANameWithoutAFileIsRefused) {
    Album a;
    a.addTemplate(10);
    a.addPhoto();
    QDir().mkpath(a.path(QStringLiteral("dir")));
    for (const QString& chosen : {a.path(QStringLiteral("dir/")), a.path(QStringLiteral("dir/.")),
                                  a.path(QStringLiteral("dir/.avi")), a.path(QStringLiteral("dir/.AVI"))}) {
        SCOPED_TRACE(chosen.toStdString());
        const RenderJob::Result r = a.render(QStringLiteral("AVI"), chosen);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error->kind, Error::Kind::Argument);
        EXPECT_TRUE(r.detail().contains(QStringLiteral("没有文件名"))) << r.detail().toStdString();
        EXPECT_TRUE(QDir(a.path(QStringLiteral("dir")))
                        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                        .isEmpty());
    }
}

TEST(Imports, PipesAndFoldersAreSkippedWithAMessageNamingThem) {
    Album a;
    const QString pipe = a.path(QStringLiteral("pipe.mpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = a.path(QStringLiteral("folder.lrc"));
    QDir().mkpath(folder);
    struct Case {
        const char* what;
        std::function<void()> import;
        QString path, caption, text;
    };
    const Case cases[] = {
        {"template", [&] { ImportTemplates(a.project, {pipe}, a.host); }, pipe, QStringLiteral("导入模板"),
         QStringLiteral("无法打开模板文件“%1”：不是普通文件").arg(pipe)},
        {"song", [&] { EXPECT_FALSE(AddMusic(a.project, a.player, pipe, a.host)); }, pipe,
         QStringLiteral("导入音乐"), QStringLiteral("无法打开音乐文件“%1”：不是普通文件").arg(pipe)},
        {"lyric", [&] { AddLyric(a.project, pipe, a.host); }, pipe, QStringLiteral("导入歌词"),
         QStringLiteral("无法打开歌词文件“%1”：不是普通文件").arg(pipe)},
        {"lyric folder", [&] { AddLyric(a.project, folder, a.host); }, folder, QStringLiteral("导入歌词"),
         QStringLiteral("无法打开歌词文件“%1”：不是普通文件").arg(folder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.host.messages.clear();
        c.import(); // a pipe opened for reading would wait here for a writer for ever
        ASSERT_EQ(a.host.messages.size(), 1);
        EXPECT_EQ(a.host.messages[0].caption, c.caption);
        EXPECT_EQ(a.host.messages[0].text, c.text);
    }
    EXPECT_TRUE(a.project.moban_suiListView.isEmpty());
    EXPECT_TRUE(a.project.form7.suiListView2.isEmpty());
    EXPECT_TRUE(a.project.form8.suiListView1.isEmpty());
    EXPECT_TRUE(a.project.form8.suiListView2.isEmpty());
}

TEST(DataRootLock, OneRunPerDataTree) {
    TempDrive drive;
    Project first, second;
    first.programFolder = second.programFolder = drive.programFolder();
    ASSERT_TRUE(RunStartup(first, drive.drive()).ok());
    EXPECT_EQ(first.form1.Edit3, drive.dataRoot());

    // The second run is told at once, before anything of the first is cleaned.
    const QString frameFile =
        TempDrive::writeFile(drive.dataRoot() + QStringLiteral("vardex/dc/l_n/l_n.bmp"), "x");
    const Result<void> started = RunStartup(second, drive.drive());
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().kind, Error::Kind::Write);
    EXPECT_TRUE(started.detail().contains(QStringLiteral("正被另一个 Lumivex 使用")))
        << started.detail().toStdString();
    EXPECT_TRUE(started.detail().contains(drive.dataRoot())) << started.detail().toStdString();
    EXPECT_TRUE(second.form1.Edit3.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(frameFile));
    const Result<std::shared_ptr<DataRootLock>> taken = TryLockDataRoot(drive.dataRoot());
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().path, drive.dataRoot());
    EXPECT_EQ(taken.detail(), started.detail());

    // A render on a data root that another run holds does not start.
    Project third;
    drive.prepare(third);
    RecordingJobHost host;
    RenderJob job(third, host);
    const RenderJob::Result r = job.run(QStringLiteral("VCD"), drive.drive() + QStringLiteral("/x"));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->kind, Error::Kind::Write);
    EXPECT_TRUE(r.detail().contains(QStringLiteral("正被另一个 Lumivex 使用"))) << r.detail().toStdString();
    EXPECT_TRUE(Unfinished(drive.drive()).isEmpty());

    // With a second instance installed the second run takes that one.
    QDir().mkpath(drive.drive() + QStringLiteral("/mp_pic2/mp_pic/vardex"));
    ASSERT_TRUE(RunStartup(second, drive.drive()).ok());
    EXPECT_EQ(second.form1.Edit3, drive.drive() + QStringLiteral("/mp_pic2/mp_pic/"));

    // The lock goes with its run.
    first.dataRootLock.reset();
    const Result<std::shared_ptr<DataRootLock>> free = TryLockDataRoot(drive.dataRoot());
    ASSERT_TRUE(free) << free.detail().toStdString();
    EXPECT_NE(*free, nullptr);
}

} // namespace
} // namespace lumivex::test
