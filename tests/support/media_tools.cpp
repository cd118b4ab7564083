/*
 * Runs command-line media tools (ffmpeg, ffprobe, lsdvd, xorriso, dvdunauthor, spuunmux,
 * dvdauthor, vcdimager) and turns their output into values that tests can check. One function
 * starts every tool and returns its exit code and output instead of throwing, so each caller
 * decides what a failure means: an exception, a marker value, an error text or a failed assertion.
 * Made tones are kept in the build folder and shared by test processes running at the same time.
 * Reading a DVD image chains several tools, each of the later ones working on files an earlier one
 * wrote.
 */
#include "support/media_tools.h"

#include "support/build_paths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace lumivex::test {

ToolResult RunTool(const QString& program, const QStringList& args, const QStringList& extraEnv,
                   int timeoutMs, const QString& workingDirectory) {
    QProcess p;
    if (!workingDirectory.isEmpty())
        p.setWorkingDirectory(workingDirectory);
    // Added to the inherited environment rather than replacing it, so the tool still gets PATH and
    // the rest.
    if (!extraEnv.isEmpty())
        p.setEnvironment(QProcess::systemEnvironment() + extraEnv);
    p.start(program, args);
    ToolResult r;
    // A tool that never started and one that ran out of time are reported alike. The second wait
    // lets the killed process end before its QProcess is destroyed.
    if (!p.waitForStarted() || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.errorText = program + QStringLiteral(": did not start or did not finish");
        r.output = r.errorText;
        return r;
    }
    // The raw bytes are kept because some callers read binary data such as PCM from them. The
    // joined text puts standard output first, not in the order the tool printed.
    r.stdOut = p.readAllStandardOutput();
    r.errorText = QString::fromUtf8(p.readAllStandardError());
    r.output = QString::fromUtf8(r.stdOut) + r.errorText;
    // A crash becomes -1, so callers need only compare the exit code with 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// The length is set in one of three ways. A sample count wins and is cut exactly by a filter;
// otherwise the built-in sine carries its duration in the source text, and a caller's own source
// is limited with -t.
QString MakeTone(const QString& path, const Tone& tone) {
    QString source = tone.source;
    if (source.isEmpty()) {
        source = QStringLiteral("sine=frequency=%1:sample_rate=%2").arg(tone.frequency).arg(tone.rate);
        if (tone.samples <= 0)
            source += QStringLiteral(":duration=%1").arg(tone.seconds);
    }
    QStringList args{QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     source};
    if (tone.samples > 0)
        args << QStringLiteral("-af") << QStringLiteral("atrim=end_sample=%1").arg(tone.samples);
    else if (!tone.source.isEmpty())
        args << QStringLiteral("-t") << QString::number(tone.seconds);
    // With 0 channels nothing is passed, and the source's own layout stays.
    if (tone.channels > 0)
        args << QStringLiteral("-ac") << QString::number(tone.channels);
    args << tone.encoder;
    QDir().mkpath(QFileInfo(path).path());

    // Tones are encoded once per build tree and copied from there, so each test process does not
    // pay for ffmpeg again; the name hashes the whole call, so a changed tone is a new file.
    const QString suffix = QFileInfo(path).suffix();
    // The separator keeps argument lists apart that would join to the same text, such as "a", "bc"
    // and "ab", "c". `path` is not part of the key, so equal tones with different names share one
    // file, but its suffix is, because ffmpeg picks the container by it.
    const QByteArray key = QCryptographicHash::hash(args.join(QChar(0x1f)).toUtf8() + '.' + suffix.toUtf8(),
                                                    QCryptographicHash::Sha1)
                               .toHex();
    const QString cacheDir = BinaryDir() + QStringLiteral("/test-fixtures");
    const QString cached = cacheDir + QLatin1Char('/') + QString::fromLatin1(key) + QLatin1Char('.') + suffix;
    // Two processes may both find the file missing and both encode it; the renaming below makes
    // that harmless.
    if (!QFileInfo::exists(cached)) {
        QDir().mkpath(cacheDir);
        // Written under a name of its own, then renamed: tests run in parallel.
        const QString partial =
            cached + QStringLiteral(".%1.part.").arg(QCoreApplication::applicationPid()) + suffix;
        // The partial name also ends in the suffix, since ffmpeg needs it to choose the format:
        // <key>.mp3 is first written as <key>.mp3.<pid>.part.mp3.
        const ToolResult r = RunTool(QStringLiteral("ffmpeg"), QStringList(args) << partial);
        if (r.exitCode != 0) {
            QFile::remove(partial);
            throw std::runtime_error(
                ("ffmpeg " + args.join(QLatin1Char(' ')) + " failed: " + r.output).toStdString());
        }
        // rename(2) replaces a tone another process made meanwhile in one step (the same bytes).
        // QFile::rename refuses an existing name and then falls back to rewriting it in place,
        // which let a process copying the tone at that moment read it half written.
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(cached).constData()) != 0) {
            QFile::remove(partial);
            throw std::runtime_error(("cannot keep the tone as " + cached).toStdString());
        }
    }
    // QFile::copy does not overwrite, so an older file at `path` has to go first.
    QFile::remove(path);
    if (!QFile::copy(cached, path))
        throw std::runtime_error(("cannot copy the tone to " + path).toStdString());
    return path;
}

// Odd seconds add noise to the 440 Hz tone. For t = 2.5, mod(2, 2) is 0 and only the tone is left;
// for t = 3.5 it is 1 and noise of up to 0.2 either way joins in. The backslash keeps the comma
// from ending the filter description.
QString VaryingSource() {
    return QStringLiteral(
        "aevalsrc=exprs='0.4*sin(440*2*PI*t)+0.4*mod(floor(t)\\,2)*(random(0)-0.5)':s=44100");
}

// Does not look at the exit code: output that is no JSON parses to an empty object, and the fields
// read from it become empty strings and zeros.
ProbeInfo Probe(const QString& path) {
    const ToolResult r =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"), path});
    const QJsonObject root = QJsonDocument::fromJson(r.stdOut).object();
    ProbeInfo info;
    for (const QJsonValue& v : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QStringLiteral("codec_type")).toString();
        // Only the first stream of each type is kept; later ones find the object already filled.
        if (type == QLatin1String("video") && info.video.isEmpty())
            info.video = s;
        else if (type == QLatin1String("audio") && info.audio.isEmpty())
            info.audio = s;
    }
    info.format = root.value(QStringLiteral("format")).toObject();
    info.videoCodec = info.video.value(QStringLiteral("codec_name")).toString();
    info.audioCodec = info.audio.value(QStringLiteral("codec_name")).toString();
    // Stays text because ffprobe writes a fraction, such as 25/1 or 30000/1001.
    info.frameRate = info.video.value(QStringLiteral("r_frame_rate")).toString();
    info.width = info.video.value(QStringLiteral("width")).toInt();
    info.height = info.video.value(QStringLiteral("height")).toInt();
    // ffprobe writes the duration as a JSON string, so it is converted from text; width and height
    // are JSON numbers.
    info.duration = info.format.value(QStringLiteral("duration")).toString().toDouble();
    return info;
}

// Has ffprobe decode the whole stream and count, instead of taking the number a header may state.
// Returns -1 when no number comes back.
int CountFrames(const QString& path) {
    const ToolResult r = RunTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
         QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=nb_read_frames"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // First line, first field: the stream's count (later lines are other sections).
    bool ok = false;
    const int n = QString::fromUtf8(r.stdOut)
                      .trimmed()
                      .section(QLatin1Char('\n'), 0, 0)
                      .section(QLatin1Char(','), 0, 0)
                      .toInt(&ok);
    return ok ? n : -1;
}

// Measures from the first frame's start to the latest frame end, filling in times and lengths the
// stream leaves out. `stream` is ffprobe's type letter, so "v" selects v:0. Frames starting at 0,
// 0.04, 0.08 and one without a time, none with a length, give a spacing of 0.04, a last start of
// 0.12 and a result of 0.16.
double DecodedDuration(const QString& path, const char* stream) {
    const ToolResult r =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QString::fromLatin1(stream) + QStringLiteral(":0"), QStringLiteral("-show_entries"),
                 QStringLiteral("frame=best_effort_timestamp_time,pkt_duration_time"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    std::vector<double> starts, lengths;
    for (const QString& line : QString::fromUtf8(r.stdOut).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(','));
        // Lines with fewer than two fields describe no frame and are passed over.
        if (f.size() >= 2) {
            bool known = false;
            const double t = f[0].toDouble(&known);
            starts.push_back(known ? t : -1);   // "N/A": the last frames of a stream may carry no time
            lengths.push_back(f[1].toDouble()); // 0 when the stream does not say
        }
    }
    if (starts.empty())
        return 0.0;
    // The smallest forward step between neighbours serves as the length of one frame, so a gap in
    // the stream does not stretch it. Steps that begin at an unknown time (-1) are left out, as
    // they would look like real distances.
    double spacing = 0;
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (double d = starts[i] - starts[i - 1];
            starts[i - 1] >= 0 && d > 0 && (spacing == 0 || d < spacing))
            spacing = d;
    // Runs forward, so several unknown frames in a row each build on the one just filled in.
    for (std::size_t i = 1; i < starts.size(); ++i)
        if (starts[i] < 0)
            starts[i] = starts[i - 1] + spacing;
    double end = 0;
    for (std::size_t i = 0; i < starts.size(); ++i)
        end = std::max(end, starts[i] + (lengths[i] > 0 ? lengths[i] : spacing));
    // Taking off the first start keeps a stream that begins late from counting its offset as
    // length.
    return end - starts.front();
}

namespace {

// ffprobe's answer for one audio entry, one line per frame or stream; throws when ffprobe fails.
QByteArray ProbeAudioEntries(const QString& path, const QString& entries) {
    const ToolResult r =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"), entries, QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    if (r.exitCode != 0)
        throw std::runtime_error(("ffprobe " + path + " failed: " + r.output).toStdString());
    return r.stdOut;
}

} // namespace

std::optional<double> ProbeDecodedSeconds(const QString& path) {
    // The rate comes from a run of its own, so that the output of the second run holds only sample
    // counts.
    const int rate = ProbeAudioEntries(path, QStringLiteral("stream=sample_rate")).trimmed().toInt();
    qint64 samples = 0;
    // The empty piece after the last line break converts to 0 and adds nothing. 100 frames of 1152
    // samples at 44100 Hz make 115200 / 44100, about 2.61 seconds.
    for (const QByteArray& line : ProbeAudioEntries(path, QStringLiteral("frame=nb_samples")).split('\n'))
        samples += line.trimmed().toLongLong();
    if (rate <= 0)
        return std::nullopt;
    return double(samples) / rate;
}

std::optional<double> ProbeFormatSeconds(const QString& path) {
    const ToolResult r =
        RunTool(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (r.exitCode != 0)
        throw std::runtime_error(("ffprobe " + path + " failed: " + r.output).toStdString());
    // A run that succeeds without naming a duration gives nullopt, while a failed run has already
    // thrown.
    bool ok = false;
    const double s = r.stdOut.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(s) : std::nullopt;
}

// Decodes the audio to one channel at 8000 samples a second, so sample i lies at i / 8000 seconds.
// The exit code is not passed on; no output gives an empty vector.
std::vector<qint16> DecodeMono8k(const QString& path) {
    const QByteArray pcm =
        RunTool(QStringLiteral("ffmpeg"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                 QStringLiteral("-vn"), QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-ac"),
                 QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("8000"), QStringLiteral("-")})
            .stdOut;
    // The bytes are read in place as 16-bit numbers, which matches s16le on a little-endian
    // machine. They are copied out while `pcm` still owns them, two bytes a sample, so 16000 bytes
    // make one second.
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    return std::vector<qint16>(s, s + pcm.size() / 2);
}

// The null output makes ffmpeg decode everything and write nothing. An empty result means exit
// code 0 and no message at level "error"; messages printed despite exit code 0 are returned as
// they are.
QString DecodeErrors(const QString& path) {
    const ToolResult r = RunTool(QStringLiteral("ffmpeg"),
                                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                  QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    return r.exitCode == 0 ? r.output.trimmed() : "exit " + QString::number(r.exitCode) + ": " + r.output;
}

// ffmpeg numbers the pictures in stream order, so `indices` must be ascending and without repeats
// for picture k to be frame indices[k]. The result has one entry per index, with a null image
// where no picture was written.
QList<QImage> ExtractFrames(const QString& path, const QList<int>& indices) {
    QTemporaryDir dir;
    QStringList select;
    // The terms are added up, and a frame whose sum is not 0 is kept: {0, 25} becomes
    // eq(n\,0)+eq(n\,25).
    for (int i : indices)
        select << QStringLiteral("eq(n\\,%1)").arg(i);
    // -vsync 0 passes frames on as they come; otherwise ffmpeg could repeat frames to fill the
    // time between the chosen ones.
    RunTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-i"), path, QStringLiteral("-vf"),
             QStringLiteral("select=") + select.join(QLatin1Char('+')), QStringLiteral("-vsync"),
             QStringLiteral("0"), dir.path() + QStringLiteral("/f%03d.png")});
    QList<QImage> frames;
    // File numbers start at 1, so k = 0 reads f001.png. The images are in memory before the
    // temporary folder is removed on return.
    for (int k = 0; k < indices.size(); ++k)
        frames << QImage(dir.path() + QStringLiteral("/f%1.png").arg(k + 1, 3, 10, QLatin1Char('0')));
    return frames;
}

// Fills the result in stages: titles, file names, menu buttons, menu picture. A stage that sets
// `error` returns at once and leaves what was found before it, so `error` has to be looked at
// before the later fields are used.
DvdImageInfo ReadDvdImage(const QString& iso, const QString& workDir) {
    DvdImageInfo info;
    QDir().mkpath(workDir);
    ToolResult r = RunTool(QStringLiteral("lsdvd"),
                           {QStringLiteral("-Ox"), QStringLiteral("-c"), QStringLiteral("-v"), iso});
    if (r.exitCode != 0) {
        info.error = QStringLiteral("lsdvd: ") + r.output;
        return info;
    }
    {
        // libdvdread prints its banner on the standard output too, before the document.
        QXmlStreamReader xml(r.stdOut.mid(std::max<qsizetype>(0, r.stdOut.indexOf("<?xml"))));
        // `depth` counts the open elements, and `trackDepth` is the depth of the current track, or
        // -1 outside one. Only direct children of a track are read: with a track at depth 2 those
        // are at depth 3, and anything deeper is skipped.
        int depth = 0, trackDepth = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                ++depth;
                const QStringView name = xml.name();
                if (name == u"track") {
                    trackDepth = depth;
                    info.titles.append(DvdImageInfo::Title{});
                } else if (trackDepth > 0 && name == u"chapter" && depth == trackDepth + 1) {
                    ++info.titles.last().chapters;
                } else if (trackDepth > 0 && depth == trackDepth + 1) {
                    const QString text = xml.readElementText();
                    // readElementText has already consumed the closing tag, so the end branch will
                    // not see it and the depth is lowered here.
                    --depth;
                    DvdImageInfo::Title& t = info.titles.last();
                    if (name == u"length")
                        t.length = text.toDouble();
                    else if (name == u"format")
                        t.format = text;
                    else if (name == u"width")
                        t.width = text.toInt();
                    else if (name == u"height")
                        t.height = text.toInt();
                    else if (name == u"aspect")
                        t.aspect = text;
                }
            } else if (xml.isEndElement()) {
                // Compared before the depth is lowered, while it still names the element being
                // closed.
                if (depth == trackDepth)
                    trackDepth = -1;
                --depth;
            }
        }
    }
    r = RunTool(QStringLiteral("xorriso"),
                {QStringLiteral("-indev"), iso, QStringLiteral("-find"), QStringLiteral("/"),
                 QStringLiteral("-type"), QStringLiteral("f")});
    // xorriso prints each path in single quotes, which are taken off here.
    for (const QString& line : QString::fromUtf8(r.stdOut).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        info.isoFiles << line.trimmed().remove(QLatin1Char('\''));

    const QString unauthored = workDir + QStringLiteral("/unauthored");
    QDir().mkpath(unauthored);
    // dvdunauthor writes into its working directory, so it gets a folder of its own. `iso` must
    // therefore be an absolute path, as a relative one would be looked up from there.
    r = RunTool(QStringLiteral("dvdunauthor"), {iso}, {}, 300000, unauthored);
    QFile control(unauthored + QStringLiteral("/dvdauthor.xml"));
    if (r.exitCode != 0 || !control.open(QIODevice::ReadOnly)) {
        info.error = QStringLiteral("dvdunauthor: ") + r.output;
        return info;
    }
    // The first menu with buttons: its VOB and its buttons' commands, by name.
    QString menuVob;
    // The hash has no order of its own, so `order` records the buttons as the document lists them.
    QHash<QString, QString> commands;
    QStringList order;
    {
        QXmlStreamReader xml(&control);
        bool inMenus = false;
        QString vob;
        // A first button ends this loop, so later menus are not read.
        while (!xml.atEnd() && order.isEmpty()) {
            xml.readNext();
            // Titles have vob elements as well; the flag limits the search to those inside menus.
            if (xml.isStartElement() && xml.name() == u"menus")
                inMenus = true;
            else if (xml.isEndElement() && xml.name() == u"menus")
                inMenus = false;
            else if (inMenus && xml.isStartElement() && xml.name() == u"vob")
                vob = xml.attributes().value(QStringLiteral("file")).toString();
            else if (inMenus && xml.isStartElement() && xml.name() == u"button") {
                const QString name = xml.attributes().value(QStringLiteral("name")).toString();
                // Runs of spaces and line breaks collapse to one space, so a command can be
                // compared as a single line.
                commands[name] = xml.readElementText().simplified();
                order << name;
                // The vob element opened last is the one this button belongs to.
                menuVob = vob;
                // The rest of this menu's buttons.
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"button") {
                        const QString next = xml.attributes().value(QStringLiteral("name")).toString();
                        commands[next] = xml.readElementText().simplified();
                        order << next;
                    } else if (xml.isEndElement() && xml.name() == u"buttons") {
                        // Leaves only the inner loop; the outer one then stops because `order` is
                        // no longer empty.
                        break;
                    }
                }
            }
        }
    }
    if (menuVob.isEmpty()) {
        info.error = QStringLiteral("no menu with buttons");
        return info;
    }
    const QString vobPath = unauthored + QLatin1Char('/') + menuVob;
    // Takes the button overlay out of the menu's video. The -o value is a prefix, from which the
    // sub.xml read next gets its name.
    r = RunTool(QStringLiteral("spuunmux"),
                {QStringLiteral("-o"), unauthored + QStringLiteral("/sub"), vobPath});
    QFile sub(unauthored + QStringLiteral("/sub.xml"));
    if (r.exitCode != 0 || !sub.open(QIODevice::ReadOnly)) {
        info.error = QStringLiteral("spuunmux: ") + r.output;
        return info;
    }
    QHash<QString, QRect> rects;
    {
        QXmlStreamReader xml(&sub);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"button") {
                const QXmlStreamAttributes a = xml.attributes();
                const int x0 = a.value(QStringLiteral("x0")).toInt(),
                          y0 = a.value(QStringLiteral("y0")).toInt();
                // A QRect made from two points includes both corners, so 1 is taken off the far
                // edge: x0 100 and x1 200 give a right edge of 199 and a width of 100.
                rects[a.value(QStringLiteral("name")).toString()] =
                    QRect(QPoint(x0, y0), QPoint(a.value(QStringLiteral("x1")).toInt() - 1,
                                                 a.value(QStringLiteral("y1")).toInt() - 1));
            }
        }
    }
    // Commands and rectangles come from two different documents and are matched by button name. A
    // name that spuunmux did not report gets an empty rectangle.
    for (const QString& name : std::as_const(order))
        info.menuButtons.append({commands.value(name), rects.value(name)});
    info.menuPicture = ExtractFrames(vobPath, {0}).value(0);
    return info;
}

::testing::AssertionResult AuthoringToolAccepts(const QString& path, const QString& format,
                                                const QString& standard, const QString& workDir) {
    // Runs the authoring tool that fits the format. A format other than DVD, VCD or SVCD succeeds
    // without any tool being run.
    if (format == QLatin1String("DVD")) {
        const QString dvd = workDir + QStringLiteral("/dvd");
        // dvdauthor takes the television standard from this variable, so both calls below are
        // given it.
        const QStringList env{QStringLiteral("VIDEO_FORMAT=") + standard};
        ToolResult tool = RunTool(QStringLiteral("dvdauthor"),
                                  {QStringLiteral("-o"), dvd, QStringLiteral("-t"), path}, env);
        // The text is searched too, so an "ERR:" message counts as a failure even with exit code
        // 0.
        if (tool.exitCode != 0 || tool.output.contains(QLatin1String("ERR:")))
            return ::testing::AssertionFailure() << "dvdauthor -t: " << tool.output.toStdString();
        // The table of contents is written over the title sets already in the folder, so this has
        // to follow the -t call.
        tool = RunTool(QStringLiteral("dvdauthor"), {QStringLiteral("-o"), dvd, QStringLiteral("-T")}, env);
        if (tool.exitCode != 0)
            return ::testing::AssertionFailure() << "dvdauthor -T: " << tool.output.toStdString();
        // Checks the result on disk as well: the first title set must have its video file.
        if (!QFileInfo::exists(dvd + QStringLiteral("/VIDEO_TS/VTS_01_1.VOB")))
            return ::testing::AssertionFailure() << "dvdauthor wrote no title set";
    } else if (format == QLatin1String("VCD") || format == QLatin1String("SVCD")) {
        const QString type = format == QLatin1String("VCD") ? QStringLiteral("vcd2") : QStringLiteral("svcd");
        const ToolResult tool =
            RunTool(QStringLiteral("vcdimager"),
                    {QStringLiteral("-t"), type, QStringLiteral("-c"), workDir + QStringLiteral("/v.cue"),
                     QStringLiteral("-b"), workDir + QStringLiteral("/v.bin"), path});
        // Matches "error" in any case and anywhere in the output, so a file name containing that
        // word would fail here too.
        if (tool.exitCode != 0 || tool.output.contains(QLatin1String("error"), Qt::CaseInsensitive))
            return ::testing::AssertionFailure() << "vcdimager: " << tool.output.toStdString();
    }
    return ::testing::AssertionSuccess();
}

} // namespace lumivex::test
