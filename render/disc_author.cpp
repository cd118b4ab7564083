/*
 * Turns a finished album file into a disc image beside it: an ISO with drawn menus for DVD, a bin
 * and cue pair for VCD and SVCD. Authoring::run() checks tools and length, makes a temporary
 * folder and hands over to dvd() or cd(), which run external programs in sequence. A step returns
 * false on failure or stop, and that ends the chain; the shared result keeps the first error, and
 * run() clears away what was produced. CheckDiscEntry() makes the same checks before the encoding,
 * with an estimated size.
 */
#include "render/disc_author.h"

#include "model/job_host.h"
#include "model/project.h"
#include "platform/mcl.h"
#include "platform/system_error_text.h"
#include "render/disc_tools.h"
#include "render/render_job.h"
#include "render/render_limits.h"
#include "render/render_output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <memory>

namespace lumivex {

namespace {

// 25 frames a second; Clock() counts the same frame as 40 ms, so the two must change together.
constexpr double kFrameSeconds = 0.04;
// A DVD-5 (the smaller DVD-R count) in 2048-byte sectors, and the sectors the menus, the
// information files and the file system take besides the album, with room to spare.
constexpr qint64 kDvdSectors = 2295104;
constexpr qint64 kDvdOverheadSectors = 8192;
// An 80-minute CD in sectors; the album's MPEG sectors hold 2324 bytes each, and vcdimager adds
// about 700 sectors (file system, pregaps).
constexpr qint64 kCdSectors = 360000;
constexpr qint64 kCdOverheadSectors = 800;
constexpr int kMenuFrames = 25; // one second of the menu still, held by the player

// Rounds up to whole minutes: 61 seconds read as 2.
QString Minutes(double seconds) {
    return QStringLiteral("%1 分钟").arg(std::ceil(seconds / 60.0), 0, 'f', 0);
}

// Formats a frame number as the h:mm:ss.mmm time of a chapter: frame 2260 is 90400 ms, which gives
// 0:01:30.400. The 64-bit product keeps a large frame number from overflowing.
QString Clock(int frames) {
    const qint64 ms = qint64(frames) * 40;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(ms / 3600000)
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// An ISO 9660 volume name: capital letters, digits and '_', at most 32; the album's title
// when it has such letters.
QString VolumeName(const QString& title) {
    // A run of other characters becomes one '_' and none is put first, so "My trip, 2nd day!" ends
    // as MY_TRIP_2ND_DAY once the last '_' is chopped. A title without Latin letters or digits
    // leaves nothing and gets the fixed name.
    QString name;
    for (const QChar c : title.toUpper()) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('_')))
            name += QLatin1Char('_');
    }
    while (name.endsWith(QLatin1Char('_')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("LUMIVEX_ALBUM") : name.left(32);
}

// One authoring run: the steps share the hooks, the folder, the bar and the first failure.
class Authoring {
  public:
    Authoring(const DiscJob& job, const DiscHooks& hooks) : job_(job), hooks_(hooks) {}

    DiscResult run();

  private:
    // Yields to the host before asking, so that a stop request can come in during a long step.
    // Once seen, the stop sticks and the hook is not asked again.
    bool stopRequested() {
        if (hooks_.host)
            hooks_.host->yield();
        if (!result_.stopped && hooks_.stopRequested && hooks_.stopRequested())
            result_.stopped = true;
        return result_.stopped;
    }
    void log(const QString& line) {
        if (hooks_.log)
            hooks_.log(line);
    }
    // Maps 0 to 1 onto the host's range of 0 to 1000, so 0.55 sets 550; values outside are
    // clamped.
    void progress(double part) {
        if (hooks_.host)
            hooks_.host->setProgress(std::clamp(int(std::lround(part * 1000)), 0, 1000));
    }
    qint64 freeBytes(const QString& folder) const {
        // A hook, when set, answers in place of the real disk.
        if (hooks_.freeBytes)
            return hooks_.freeBytes(folder);
        return QStorageInfo(folder).bytesAvailable();
    }
    // The first failure: logged, and the text the user is shown.
    bool fail(Error::Kind kind, const QString& text) {
        // Later failures usually follow from the first, so they neither replace it nor reach the
        // log.
        if (!result_.error) {
            result_.error = Error{kind, imagePath_, text};
            log(text);
        }
        // Constantly false, so a step can report and leave with one return statement.
        return false;
    }
    // Rounds the need up to whole megabytes: 8 MB and one byte are shown as 9.
    bool diskFull(qint64 needed) {
        return fail(Error::Kind::Write,
                    QStringLiteral("磁盘空间不足,没有制作光盘映像。\n%1 所在的磁盘还需要约 %2 MB 的空间。"
                                   "相册文件已经保存。")
                        .arg(QDir::toNativeSeparators(folder_))
                        .arg((needed + (1 << 20) - 1) >> 20));
    }
    // Runs a step's program; a progress line moves the bar between `from` and `to`.
    bool tool(const DiscToolRun& run, double from, double to, qint64 progressTotal = 0);
    bool dvd();
    bool cd();
    bool encodeMenu(const QImage& picture, const QString& path);
    bool writeFile(const QString& path, const QByteArray& bytes);
    QByteArray spumuxXml(const DiscMenuPage& page, int index) const;
    QByteArray dvdauthorXml(const QList<DiscMenuPage>& pages) const;
    // Puts an unfinished file in its place.
    bool place(const QString& unfinished, const QString& finalPath);

    // References, so the job and the hooks have to outlive the run.
    const DiscJob& job_;
    const DiscHooks& hooks_;
    DiscResult result_;
    QString folder_, base_, imagePath_;
    // Deletes the folder and its contents when it is reset.
    std::unique_ptr<QTemporaryDir> work_;
    // Reserved names that have not been moved into place yet; run() deletes what is still listed
    // at the end.
    QStringList unfinished_;
};

// Logs the command, runs it and sorts its output: progress lines move the bar, the others go to
// the log. True means the program ended well; on false either the stop flag or an error is already
// set, so callers simply return.
bool Authoring::tool(const DiscToolRun& run, double from, double to, qint64 progressTotal) {
    static const QRegularExpression percent(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*%"));
    static const QRegularExpression megabytes(QStringLiteral("^STAT: VOBU \\d+ at (\\d+)MB"));
    log(QStringLiteral("%1 %2").arg(run.program, run.arguments.join(QLatin1Char(' '))));
    progress(from);
    const DiscToolOutcome outcome = RunDiscTool(
        run,
        [&](const QString& line) {
            // Below zero means the line tells no progress. "STAT: VOBU 120 at 300MB" with a total
            // of 600 MB gives 0.5, which between 0.08 and 0.55 puts the bar at 0.315. STAT lines
            // are kept from the percent match, as their share is worked out from the megabytes.
            double part = -1;
            if (const auto m = megabytes.match(line); m.hasMatch() && progressTotal > 0)
                part = m.captured(1).toDouble() * (1 << 20) / double(progressTotal);
            else if (const auto p = percent.match(line);
                     p.hasMatch() && !line.startsWith(QLatin1String("STAT")))
                part = p.captured(1).toDouble() / 100.0;
            if (part >= 0)
                progress(from + (to - from) * std::min(1.0, part)); // progress lines stay out of the log
            else
                log(line);
        },
        [this] { return stopRequested(); });
    // A stop is checked before the exit state, because a program that was broken off must not be
    // reported as a failure.
    if (outcome.stopped || result_.stopped) {
        result_.stopped = true;
        return false;
    }
    if (outcome.ok()) {
        progress(to);
        return true;
    }
    // A program that could not be started is reported like a missing one.
    if (!outcome.started)
        return fail(Error::Kind::Codec, MissingDiscToolsText({run.program}));
    // A full disk is recognised by the program's own words or by less than 1 MB being left, and
    // gets its own message in place of an exit code.
    const QString output = outcome.lastLines.join(QLatin1Char('\n'));
    if (output.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
        freeBytes(folder_) < (1 << 20))
        return diskFull(QFileInfo(job_.albumPath).size());
    return fail(Error::Kind::Codec,
                QStringLiteral("光盘映像没有制作成功:程序 %1 出错(退出码 %2)。\n%3\n相册文件已经保存。")
                    .arg(run.program)
                    .arg(outcome.exitCode)
                    .arg(output));
}

bool Authoring::writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // The flush belongs to the test: a write can succeed into the buffer and fail when the bytes
    // go to the disk.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() &&
        file.flush())
        return true;
    return freeBytes(folder_) < (1 << 20)
               ? diskFull(bytes.size())
               : fail(Error::Kind::Write, QStringLiteral("不能写入文件 %1:%2")
                                              .arg(QDir::toNativeSeparators(path), FileErrorText(file)));
}

// The menu still as a short MPEG of the album's standard (with its silent sound, as some
// players want a menu to have one).
bool Authoring::encodeMenu(const QImage& picture, const QString& path) {
    MclHandlePtr h(MclCreate());
    MclListPtr video(MclListCreate()), audio(MclListCreate());
    for (int i = 0; i < kMenuFrames; ++i)
        MclListAdd(video.get(), "menu");
    // Indexes 0 to 24 all get the same picture from memory, and the next request ends the video.
    MclAssignVideoSource(h.get(), [&](MclSource* source, int index) {
        if (index < kMenuFrames)
            MclSourceSetPicture(source, picture);
        else
            MclSourceFinished(source);
    });
    // Ends the sound at the first request, so no audio file is needed.
    MclAssignAudioSource(h.get(), [](MclSource* source, int) { MclSourceFinished(source); });
    MclSetFormatPreset(h.get(), kMclPresetDvd, job_.ntsc ? kMclStandardNtsc : kMclStandardPal);
    MclVideoSetKeepDuration(h.get(), true);
    // Picture and sound get the same name because the menu has to be one file for spumux.
    MclVideoSetFileName(h.get(), path.toStdString());
    MclAudioSetFileName(h.get(), path.toStdString());
    // The size is tested too, so a reported success that left an empty or missing file still
    // counts as a failure.
    if (MclConvert(h.get()) == kMclErrorNone && QFileInfo(path).size() > 0)
        return true;
    if (freeBytes(folder_) < (1 << 20))
        return diskFull(8 << 20);
    return fail(Error::Kind::Codec,
                QStringLiteral("不能制作光盘菜单:%1").arg(QString::fromStdString(MclGetErrorStr(h.get()))));
}

// Describes one menu page for spumux: the highlight and select pictures and the button areas with
// their neighbours. The index must be the one dvd() used when it saved the pictures.
QByteArray Authoring::spumuxXml(const DiscMenuPage& page, int index) const {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("subpictures"));
    xml.writeAttribute(QStringLiteral("format"), job_.ntsc ? QStringLiteral("NTSC") : QStringLiteral("PAL"));
    xml.writeStartElement(QStringLiteral("stream"));
    xml.writeStartElement(QStringLiteral("spu"));
    xml.writeAttribute(QStringLiteral("start"), QStringLiteral("00:00:00.00"));
    // Menu highlights have to be shown even when the viewer has subtitles switched off.
    xml.writeAttribute(QStringLiteral("force"), QStringLiteral("yes"));
    // Relative names, which resolve because spumux is run in the working folder.
    xml.writeAttribute(QStringLiteral("highlight"), QStringLiteral("highlight%1.png").arg(index));
    xml.writeAttribute(QStringLiteral("select"), QStringLiteral("select%1.png").arg(index));
    for (const DiscMenuButton& b : page.buttons) {
        xml.writeStartElement(QStringLiteral("button"));
        xml.writeAttribute(QStringLiteral("name"), b.name);
        xml.writeAttribute(QStringLiteral("x0"), QString::number(b.rect.left()));
        xml.writeAttribute(QStringLiteral("y0"), QString::number(b.rect.top()));
        // QRect::right() is the last column inside, while the end written here lies one past it: a
        // rectangle at 100 with width 50 has right() 149 and gives x1 = 150. The bottom edge works
        // alike.
        xml.writeAttribute(QStringLiteral("x1"), QString::number(b.rect.right() + 1));
        xml.writeAttribute(QStringLiteral("y1"), QString::number(b.rect.bottom() + 1));
        // The four directions hold names of other buttons, so they must match name attributes on
        // the same page.
        xml.writeAttribute(QStringLiteral("up"), b.up);
        xml.writeAttribute(QStringLiteral("down"), b.down);
        xml.writeAttribute(QStringLiteral("left"), b.left);
        xml.writeAttribute(QStringLiteral("right"), b.right);
        xml.writeEndElement();
    }
    // Closes the elements still open: spu, stream and subpictures.
    xml.writeEndDocument();
    return out;
}

// Describes the whole disc for dvdauthor: a start command, one menu per page and a single title
// made of the album file. Playback begins in the menu, a button jumps into the title, and the
// title's end leads back to the menu.
QByteArray Authoring::dvdauthorXml(const QList<DiscMenuPage>& pages) const {
    const QString format = job_.ntsc ? QStringLiteral("ntsc") : QStringLiteral("pal");
    const QString aspect = job_.wide ? QStringLiteral("16:9") : QStringLiteral("4:3");
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    // Menus and titles share this element, so their format and aspect cannot drift apart.
    auto video = [&] {
        xml.writeStartElement(QStringLiteral("video"));
        xml.writeAttribute(QStringLiteral("format"), format);
        xml.writeAttribute(QStringLiteral("aspect"), aspect);
        // For a 16:9 disc, keeps a player on a 4:3 screen from cropping the sides.
        if (job_.wide)
            xml.writeAttribute(QStringLiteral("widescreen"), QStringLiteral("nopanscan"));
        xml.writeEndElement();
    };
    xml.writeStartElement(QStringLiteral("dvdauthor"));
    xml.writeAttribute(QStringLiteral("format"), format);
    xml.writeStartElement(QStringLiteral("vmgm"));
    // The first command a player runs after the disc is inserted; it opens the root menu marked
    // below.
    xml.writeTextElement(QStringLiteral("fpc"), QStringLiteral("jump titleset 1 menu;"));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("titleset"));
    xml.writeStartElement(QStringLiteral("menus"));
    video();
    xml.writeStartElement(QStringLiteral("subpicture"));
    xml.writeStartElement(QStringLiteral("stream"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeAttribute(QStringLiteral("mode"),
                       job_.wide ? QStringLiteral("widescreen") : QStringLiteral("normal"));
    // Closes stream and, with the next call, subpicture; the menus element stays open for the
    // pages.
    xml.writeEndElement();
    xml.writeEndElement();
    for (int i = 0; i < pages.size(); ++i) {
        xml.writeStartElement(QStringLiteral("pgc"));
        // Just the first page is the root menu, the target of the start command and of the call
        // after the title.
        if (i == 0)
            xml.writeAttribute(QStringLiteral("entry"), QStringLiteral("root"));
        xml.writeStartElement(QStringLiteral("vob"));
        // The page with its buttons already merged in by spumux, under the name dvd() gave it.
        xml.writeAttribute(QStringLiteral("file"), QStringLiteral("menu%1-buttons.mpg").arg(i));
        // Holds the one-second still until a button is pressed.
        xml.writeAttribute(QStringLiteral("pause"), QStringLiteral("inf"));
        xml.writeEndElement();
        for (const DiscMenuButton& b : pages[i].buttons) {
            QString command;
            // Turns the button's action into a navigation command. The target goes in unchanged,
            // as a chapter number or as a menu number, and dvdauthor counts both from 1; a chapter
            // button with target 3 gives "jump title 1 chapter 3;".
            switch (b.action) {
            case DiscMenuButton::Action::PlayAll:
                command = QStringLiteral("jump title 1;");
                break;
            case DiscMenuButton::Action::Chapter:
                command = QStringLiteral("jump title 1 chapter %1;").arg(b.target);
                break;
            case DiscMenuButton::Action::PreviousPage:
            case DiscMenuButton::Action::NextPage:
                command = QStringLiteral("jump menu %1;").arg(b.target);
                break;
            }
            // The name ties the command to the area that spumuxXml() wrote for the same button.
            xml.writeStartElement(QStringLiteral("button"));
            xml.writeAttribute(QStringLiteral("name"), b.name);
            xml.writeCharacters(command);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // menus
    xml.writeStartElement(QStringLiteral("titles"));
    video();
    xml.writeStartElement(QStringLiteral("pgc"));
    xml.writeStartElement(QStringLiteral("vob"));
    xml.writeAttribute(QStringLiteral("file"), job_.albumPath);
    // Chapter times in the order of the job's list, joined by commas, such as
    // 0:00:00.000,0:01:30.400. Chapter buttons count into this order.
    QStringList starts;
    for (const DiscChapter& c : job_.chapters)
        starts << Clock(c.startFrame);
    // An album without chapters still gets one, at its start.
    if (starts.isEmpty())
        starts << Clock(0);
    xml.writeAttribute(QStringLiteral("chapters"), starts.join(QLatin1Char(',')));
    xml.writeEndElement();
    // At the album's end, back to the menu.
    xml.writeTextElement(QStringLiteral("post"), QStringLiteral("call menu;"));
    // Closes everything still open, from the title's pgc up to the root.
    xml.writeEndDocument();
    return out;
}

// Moves a finished file to its final name and shifts it from one cleanup list to the other: it is
// no longer an unfinished name, but run() can still remove it when a later step fails.
bool Authoring::place(const QString& unfinished, const QString& finalPath) {
    const Result<void> moved = MoveIntoPlace(unfinished, finalPath);
    if (!moved)
        return fail(Error::Kind::Write, QStringLiteral("不能把光盘映像保存为 %1:%2")
                                            .arg(QDir::toNativeSeparators(finalPath), moved.detail()));
    unfinished_.removeAll(unfinished);
    result_.files << finalPath;
    return true;
}

bool Authoring::dvd() {
    // A 1000 MB album asks for 2032 MB free: two copies and 32 MB for the menus and the rest.
    const qint64 albumBytes = QFileInfo(job_.albumPath).size();
    // The title set copies the album, and the image holds it once more.
    if (const qint64 needed = 2 * albumBytes + (32 << 20); freeBytes(folder_) < needed)
        return diskFull(needed);

    log(QStringLiteral("Drawing the menu: %1 chapters").arg(job_.chapters.size()));
    DiscMenuContent content{job_.title, job_.background, job_.chapters, job_.ntsc, job_.wide};
    // The pages' order fixes the numbers used in the file names below and in dvdauthorXml().
    const QList<DiscMenuPage> pages = DrawDiscMenu(content);
    const QString dir = work_->path();
    const QString format = job_.ntsc ? QStringLiteral("NTSC") : QStringLiteral("PAL");
    // For each page, the pictures, the description and the still must exist before spumux can
    // merge them into menu-buttons files, which dvdauthor reads later.
    for (int i = 0; i < pages.size(); ++i) {
        const DiscMenuPage& page = pages[i];
        const QString menu = dir + QStringLiteral("/menu%1.mpg").arg(i);
        if (!page.highlight.save(dir + QStringLiteral("/highlight%1.png").arg(i), "PNG") ||
            !page.select.save(dir + QStringLiteral("/select%1.png").arg(i), "PNG"))
            return diskFull(4 << 20);
        // Runs from left to right and ends at the first failure; the stop is asked for after the
        // encoding, which does not ask itself.
        if (!writeFile(dir + QStringLiteral("/menu%1.xml").arg(i), spumuxXml(page, i)) ||
            !encodeMenu(page.picture, menu) || stopRequested())
            return false;
        // The menus share the first 8 percent of the bar evenly: with two pages, the first goes
        // from 0 to 0.04 and the second to 0.08.
        const double from = 0.08 * i / pages.size(), to = 0.08 * (i + 1) / pages.size();
        // spumux reads the still from its standard input and writes the merged menu to its
        // standard output, hence the two file paths after the folder.
        if (!tool({QStringLiteral("spumux"),
                   {QStringLiteral("-m"), QStringLiteral("dvd"), QStringLiteral("menu%1.xml").arg(i)},
                   dir,
                   menu,
                   dir + QStringLiteral("/menu%1-buttons.mpg").arg(i),
                   {QStringLiteral("VIDEO_FORMAT=") + format}},
                  from, to))
            return false;
    }

    // Written after the loop, as it names the merged menu of each page.
    if (!writeFile(dir + QStringLiteral("/dvdauthor.xml"), dvdauthorXml(pages)))
        return false;
    // Builds the title set in the dvd subfolder. The album's size is passed as the total because
    // the output is mostly a copy of it, which lets the megabyte lines move the bar.
    if (!tool({QStringLiteral("dvdauthor"),
               {QStringLiteral("-o"), dir + QStringLiteral("/dvd"), QStringLiteral("-x"),
                QStringLiteral("dvdauthor.xml")},
               dir,
               {},
               {},
               {QStringLiteral("VIDEO_FORMAT=") + format}},
              0.08, 0.55, albumBytes))
        return false;

    // The image grows under an unfinished name, so the final name does not appear before the image
    // is complete.
    const Result<QString> unfinished = ReserveUnfinishedPath(imagePath_);
    if (!unfinished)
        return fail(Error::Kind::Write, unfinished.detail());
    // Noted before the program runs, so a failed or stopped run still gets its file deleted.
    unfinished_ << *unfinished;
    // Packs the title set into an ISO 9660 image with the file layout that DVD players expect,
    // labelled with the name made from the title.
    if (!tool({QStringLiteral("genisoimage"),
               {QStringLiteral("-dvd-video"), QStringLiteral("-V"), VolumeName(job_.title),
                QStringLiteral("-input-charset"), QStringLiteral("utf-8"), QStringLiteral("-o"), *unfinished,
                dir + QStringLiteral("/dvd")},
               dir,
               {},
               {},
               {}},
              0.55, 1.0))
        return false;
    // The album alone was judged before; the image with its menus is what must fit.
    if (const qint64 imageBytes = QFileInfo(*unfinished).size(); (imageBytes + 2047) / 2048 > kDvdSectors)
        return fail(Error::Kind::Argument, DiscTooLongText(job_.format, job_.frames, imageBytes));
    // Last step: nothing after it can fail, so the image stays once it is moved.
    return place(*unfinished, imagePath_);
}

bool Authoring::cd() {
    const qint64 albumBytes = QFileInfo(job_.albumPath).size();
    // An MPEG sector with 2324 bytes of the album takes 2352 bytes in the bin: 232,400,000 bytes
    // are 100,000 sectors and need 235,200,000 bytes, plus 8 MB to spare.
    if (const qint64 needed = albumBytes / 2324 * 2352 + (8 << 20); freeBytes(folder_) < needed)
        return diskFull(needed);
    const QString binPath = base_ + QStringLiteral(".bin");
    const Result<QString> bin = ReserveUnfinishedPath(binPath);
    if (!bin)
        return fail(Error::Kind::Write, bin.detail());
    unfinished_ << *bin;
    // Both names are reserved before the long step, so a folder that refuses one of them is
    // noticed early.
    const Result<QString> cue = ReserveUnfinishedPath(imagePath_);
    if (!cue)
        return fail(Error::Kind::Write, cue.detail());
    unfinished_ << *cue;
    // vcdimager names the bin in the cue as it is given: the unfinished name, in the same folder.
    const QString workCue = work_->path() + QStringLiteral("/image.cue");
    // Runs in the album's folder and gets the bin as a bare file name, so the bin lands beside the
    // album while the cue goes to the working folder.
    if (!tool({QStringLiteral("vcdimager"),
               {QStringLiteral("-t"),
                job_.format == QLatin1String("VCD") ? QStringLiteral("vcd2") : QStringLiteral("svcd"),
                QStringLiteral("-l"), VolumeName(job_.title), QStringLiteral("-c"), workCue,
                QStringLiteral("-b"), QFileInfo(*bin).fileName(), job_.albumPath},
               folder_,
               {},
               {},
               {}},
              0.0, 0.95))
        return false;
    QFile made(workCue);
    if (!made.open(QIODevice::ReadOnly))
        return fail(Error::Kind::Read, QStringLiteral("vcdimager 没有写出 cue 文件。"));
    // The cue names the bin as it will be called once in place.
    QString text = QString::fromUtf8(made.readAll());
    // The quotes are part of the search, so just the complete file name is replaced.
    text.replace(QStringLiteral("\"%1\"").arg(QFileInfo(*bin).fileName()),
                 QStringLiteral("\"%1\"").arg(QFileInfo(binPath).fileName()));
    if (!writeFile(*cue, text.toUtf8()))
        return false;
    // The last chance to stop; from here on the files go to their final names.
    if (stopRequested())
        return false;
    // The bin goes first, so a cue in place has its bin beside it. If the cue then fails, run()
    // removes the bin again.
    return place(*bin, binPath) && place(*cue, imagePath_);
}

// Sets up the paths, makes the checks that need no disk space, runs the format's steps and then
// cleans up in one place for success, failure and stop alike.
DiscResult Authoring::run() {
    const QFileInfo album(job_.albumPath);
    folder_ = album.absolutePath();
    // completeBaseName() drops just the last suffix: trip.2.mpg gives trip.2, and DiscImagePath()
    // does the same, so bin and cue match.
    base_ = folder_ + QLatin1Char('/') + album.completeBaseName();
    imagePath_ = DiscImagePath(album.absoluteFilePath(), job_.format);
    if (hooks_.host)
        hooks_.host->setProgressRange(0, 1000);
    log(QStringLiteral("Making the %1 disc image %2").arg(job_.format, imagePath_));

    // Stays false on each path that does not reach the end of dvd() or cd(), and that is what
    // triggers the removal below.
    bool done = false;
    if (const QStringList missing = MissingDiscTools(job_.format); !missing.isEmpty())
        fail(Error::Kind::Codec, MissingDiscToolsText(missing));
    else if (const QString tooLong = DiscTooLongText(job_.format, job_.frames, album.size());
             !tooLong.isEmpty())
        fail(Error::Kind::Argument, tooLong);
    else {
        // Beside the album: nothing is written outside its folder.
        work_ = std::make_unique<QTemporaryDir>(folder_ + QStringLiteral("/lumivex-disc-XXXXXX"));
        if (!work_->isValid()) {
            // With less than 1 MB left, the full disk is given as the reason instead of the
            // folder.
            if (freeBytes(folder_) < (1 << 20))
                diskFull(64 << 20);
            else
                fail(Error::Kind::Write,
                     QStringLiteral("不能在 %1 建立工作文件夹。").arg(QDir::toNativeSeparators(folder_)));
        } else
            done = job_.format == QLatin1String("DVD") ? dvd() : cd();
    }
    // Empty after a success, since place() takes the names off the list.
    for (const QString& file : std::as_const(unfinished_))
        QFile::remove(file);
    if (!done) {
        // What was put in place before a later step failed goes too: no half image.
        for (const QString& file : std::as_const(result_.files))
            QFile::remove(file);
        // The caller must not be told of files that were just deleted.
        result_.files.clear();
    }
    // Removes the menus and the title set before the outcome is told.
    work_.reset();
    // A stop goes first and is just logged; an error is shown to the user when there is a host.
    if (result_.stopped)
        log(QStringLiteral("Disc image stopped; none was made."));
    else if (result_.error && hooks_.host)
        hooks_.host->showMessage(kDiscCaption, result_.error->detail, {QStringLiteral("确定")});
    else if (done)
        log(QStringLiteral("Disc image written: %1").arg(imagePath_));
    return result_;
}

} // namespace

// The comparison is case-sensitive, so "dvd" is not a disc format here.
bool IsDiscFormat(const QString& format) {
    return format == QLatin1String("DVD") || format == QLatin1String("VCD") ||
           format == QLatin1String("SVCD");
}

// Gives the file that stands for the disc, in the album's folder: trip.mpg becomes trip.iso for
// DVD and trip.cue otherwise, with cd() adding the bin.
QString DiscImagePath(const QString& albumPath, const QString& format) {
    const QFileInfo album(albumPath);
    return album.absolutePath() + QLatin1Char('/') + album.completeBaseName() +
           (format == QLatin1String("DVD") ? QStringLiteral(".iso") : QStringLiteral(".cue"));
}

// Returns an empty text when the album fits, otherwise the message for the user. A negative size
// means the album is not encoded yet and is estimated from its length.
QString DiscTooLongText(const QString& format, int frames, qint64 albumBytes) {
    const double seconds = frames * kFrameSeconds;
    const bool dvd = format == QLatin1String("DVD");
    qint64 bytes = albumBytes;
    if (bytes < 0) {
        // Before the encoding only the constant rate is known for sure.
        const double share = format == QLatin1String("VCD") ? 1.0 : 0.5;
        // VCD counts its full rate, the others half of theirs, so a doubtful album passes the
        // early check and its real size decides in run().
        bytes = qint64(seconds * DiscAlbumBytesPerSecond(format) * share);
    }
    if (dvd) {
        // Adding 2047 rounds up to whole sectors: 2049 bytes take 2. dvd() also comes here for its
        // message when the finished image is over the limit, and such a size fails this test as
        // well.
        if ((bytes + 2047) / 2048 + kDvdOverheadSectors <= kDvdSectors)
            return {};
        return QStringLiteral("相册(%1,约 %2 GB)放不下一张 DVD 光盘(4.7 GB),没有制作光盘映像。\n"
                              "请缩短相册(减少模板或歌曲)再制作光盘映像。")
            .arg(Minutes(seconds))
            .arg(bytes / 1e9, 0, 'f', 1);
    }
    // The same test in sectors of 2324 bytes, which leaves 359200 of them for the album.
    if ((bytes + 2323) / 2324 + kCdOverheadSectors <= kCdSectors)
        return {};
    // How many seconds of this format fit: 359200 sectors hold 834,780,800 bytes, which at 200,000
    // bytes a second would be about 4174 seconds, shown as 70 minutes.
    const double holds = (kCdSectors - kCdOverheadSectors) * 2324.0 / DiscAlbumBytesPerSecond(format);
    return QStringLiteral("相册长 %1,放不下一张 %2 光盘(80 分钟的 CD 约能放 %3 的 %2),没有制作光盘映像。\n"
                          "请缩短相册(减少模板或歌曲),或改为制作 DVD。")
        .arg(Minutes(seconds), format, Minutes(holds));
}

// Lets the user know before a long encoding that no disc could come of it. Each refusal is shown
// through the host, and false means the caller should not start.
bool CheckDiscEntry(const Project& project, const QString& format, JobHost& host) {
    const QStringList ok{QStringLiteral("确定")};
    if (const QStringList missing = MissingDiscTools(format); !missing.isEmpty()) {
        host.showMessage(kDiscCaption, MissingDiscToolsText(missing), ok);
        return false;
    }
    // The -1 asks for the estimate, as there is no album file yet.
    if (const QString tooLong = DiscTooLongText(format, AlbumFrameCount(project), -1); !tooLong.isEmpty()) {
        host.showMessage(kDiscCaption, tooLong, ok);
        return false;
    }
    return true;
}

DiscResult AuthorDisc(const DiscJob& job, const DiscHooks& hooks) {
    // A fresh object for each run, because the result and the cleanup lists build up in its
    // members.
    return Authoring(job, hooks).run();
}

} // namespace lumivex
