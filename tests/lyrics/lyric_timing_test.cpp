// Lyric lines at their exact times, as the render's lyric step hands them to the render control
// frame by frame, and the karaoke sweep over a line.
#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_selection.h"
#include "lyrics/lyric_timing.h"
#include "model/project.h"
#include "platform/gbk.h"
#include "platform/mcl.h"
#include "platform/mcl_presets.h"
#include "render/lyric_overlay.h"
#include "render/render_session.h"
#include "support/lottie_fixtures.h"
#include "support/recording_job_host.h"
#include "support/temp_drive.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// The output frames of one album frame (0.04 s) in NTSC begin where the conversion puts them.
std::int64_t AlbumFrameOfNtscFrame(std::int64_t outputFrame) {
    // The loop goes on while the next album frame starts at or before outputFrame, and so ends on
    // the last one that has begun. NTSC frame 84 must give at least 70, the album frame of a tag
    // at 2.80 s, and frame 83 a lower one.
    const MclOutputFormat ntsc = *MclPresetFormat(kMclPresetDvd, kMclStandardNtsc);
    std::int64_t album = 0;
    while (MclOutputFramesFor(ntsc, album + 1) <= outputFrame)
        ++album;
    return album;
}

// One lyric file in use, parsed, and a render session whose lyric step runs over it.
struct LyricRun {
    QTemporaryDir dir;
    Project project;
    RecordingJobHost host;
    // Declared last so that it is destroyed first, ahead of the project and host it was built
    // with.
    std::unique_ptr<RenderSession> session;

    // Parsing has to come before ShowLyricOfSong, because a line timed at 0 is already due on
    // frame 0.
    explicit LyricRun(const QByteArray& lrc) {
        const QString path = TempDrive::writeFile(dir.filePath(QStringLiteral("song.lrc")), lrc);
        AddLyric(project, path, host);
        EXPECT_TRUE(ParseLrcFile(project, 0).ok());
        session = std::make_unique<RenderSession>(project, host, nullptr);
        ShowLyricOfSong(*session, 0); // the render's first frame
    }
    // Runs the lyric step up to album frame `frame` (as the frame function does), loading
    // another movie into the render control before the frames in `movieChanges`; answers the
    // line the control holds for that frame.
    QString lineAt(std::int64_t frame, const QList<std::int64_t>& movieChanges = {}) {
        RenderSession& s = *session;
        // Edit5 is set to one less than the frame being stepped, so adding 2 resumes at the next
        // one: after frame 24 it is 23 and the loop starts at 25. Frames must be asked for in
        // ascending order; an earlier one runs no step and answers the current line.
        for (std::int64_t k = s.Edit5.toLongLong() + 2; k <= frame; ++k) {
            if (movieChanges.contains(k)) {
                const QByteArray movie = lottie::Bytes(lottie::Movie(
                    352, 288, 10, QJsonArray{lottie::ColourLayer(1, {Qt::red}, 10, 0, 0, 352, 288)}));
                EXPECT_TRUE(s.ShockwaveFlash1.setMovieData(movie, dir.path()).ok());
                // The newly loaded movie holds no line, so the step below must hand it over again
                // even where the line has not changed.
                EXPECT_TRUE(s.ShockwaveFlash1.getVariable(QStringLiteral("LRC_geci")).isEmpty());
            }
            s.Edit5 = QString::number(k - 1);
            RunLyricStep(s);
        }
        return s.ShockwaveFlash1.getVariable(QStringLiteral("LRC_geci"));
    }
};

} // namespace

TEST(LyricTiming, LinesShowFromTheFrameOfTheirTag) {
    struct Check {
        std::int64_t frame; // output frame: 25 a second in PAL, 29.97 in NTSC
        QString line;
    };
    struct Case {
        const char* name;
        QByteArray lrc;
        bool ntsc = false;
        QList<std::int64_t> movieChanges; // album frames before which another movie is loaded
        QList<Check> checks;
    };
    const QString longLine(5000, QChar(0x554A)); // 啊
    // Timed lines differ from the table rows: a tag with no text blanks the display from its time
    // on, and the blank at the end of "Hello " is trimmed.
    const Case cases[] = {
        {"PAL: a tag on a frame, and one between frames",
         "[00:01.00]A\n[00:02.81]B\n",
         false,
         {},
         {{0, ""}, {24, ""}, {25, "A"}, {70, "A"}, {71, "B"}}},
        {"NTSC: the first 29.97 frame showing the tag's album frame",
         "[00:02.80]A\n[01:00.00]B\n",
         true,
         {},
         {{83, ""}, {84, "A"}, {1798, "A"}, {1799, "B"}}},
        {"the hundredths count: 2.80 s is frame 70, not 50",
         "[00:02.80]A\n",
         false,
         {},
         {{50, ""}, {69, ""}, {70, "A"}}},
        {"a positive offset shows lines earlier",
         "[offset:+500]\n[00:02.80]A\n",
         false,
         {},
         {{57, ""}, {58, "A"}}},
        {"a negative offset shows them later",
         "[offset:-500]\n[00:02.80]A\n",
         false,
         {},
         {{82, ""}, {83, "A"}}},
        {"an offset past a tag stops at the start",
         "[offset:3000]\n[00:02.00]A\n[00:05.00]B\n",
         false,
         {},
         {{0, "A"}, {49, "A"}, {50, "B"}}},
        {"a line is kept across template changes",
         "[00:01.00]A\n[00:03.00]B\n",
         false,
         {40, 41, 75},
         {{39, "A"}, {40, "A"}, {41, "A"}, {74, "A"}, {75, "B"}}},
        {"word tags time the words and are no text",
         "[00:01.00]<00:01.00>Hel<00:01.50>lo <00:02.00>world<00:02.50>\n[00:03.00]a <b> c\n",
         false,
         {},
         {{24, ""}, {25, "Hello world"}, {75, "a <b> c"}}},
        {"a line with several tags shows at each",
         "[00:01.00][00:03.00]A\n[00:02.00]B\n",
         false,
         {},
         {{25, "A"}, {50, "B"}, {74, "B"}, {75, "A"}}},
        {"a tag inside a line starts another line",
         "[00:01.00]Hello [00:02.00]World\n",
         false,
         {},
         {{25, "Hello"}, {50, "World"}}},
        {"an empty line ends the one before",
         "[00:01.00]A\n[00:02.00]\n[00:03.00]B\n",
         false,
         {},
         {{49, "A"}, {50, ""}, {74, ""}, {75, "B"}}},
        {"a GBK line in a UTF-8 file spoils no other line",
         QStringLiteral("[00:01.00]你好\n").toUtf8() + *UnicodeToGbk(QStringLiteral("[00:02.00]世界\n")) +
             QStringLiteral("[00:03.00]再见\n").toUtf8(),
         false,
         {},
         {{25, "你好"}, {50, "世界"}, {75, "再见"}}},
        {"a 5000-character line is handed over whole",
         "[00:01.00]" + longLine.toUtf8() + "\n",
         false,
         {},
         {{24, ""}, {25, longLine}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One run serves the whole case, since lineAt carries on from the frame of the previous
        // check.
        LyricRun run(c.lrc);
        for (const Check& check : c.checks) {
            const std::int64_t album = c.ntsc ? AlbumFrameOfNtscFrame(check.frame) : check.frame;
            EXPECT_EQ(run.lineAt(album, c.movieChanges), check.line) << "frame " << check.frame;
            // Whatever its length, the line fits the stage: centred, within the 5-pixel margins.
            const MoviePlayer& control = run.session->ShockwaveFlash1;
            const int width = control.getVariable(QStringLiteral("tt2")).toInt();
            // The bound of 342 matters for the 5000-character line, which is handed over uncut and
            // still has to fit.
            EXPECT_LE(width, 352 - 2 * 5) << "frame " << check.frame;
            if (!check.line.isEmpty()) {
                EXPECT_GT(width, 0);
                EXPECT_EQ(control.getVariable(QStringLiteral("LRC_x")).toInt(), (352 - width) / 2);
            }
        }
    }
}

// The fraction is read by its digits, so .8 and .80 are both 800 ms and .805 is 805 ms. Minutes
// may go past 59 but seconds may not, and a trailing blank makes the text no time.
TEST(LyricTiming, TagsReadAsPlayersReadThem) {
    struct Case {
        const char* tag;
        std::optional<qint64> ms;
    };
    const Case cases[] = {
        {"00:02.80", 2800}, {"00:02.8", 2800},      {"00:02.805", 2805}, {"01:05", 65000}, {"1:05.00", 65000},
        {"00:02:80", 2800}, {"100:00.00", 6000000}, {"00:60.00", {}},    {"00.12", {}},    {"ti:Song", {}},
        {"00:02.", {}},     {"00:02.80 ", {}},      {"-1:00.00", {}},    {"", {}}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadLrcTime(QString::fromLatin1(c.tag)), c.ms) << c.tag;

    // A frame lasts 40 ms and the division rounds up: 2800 / 40 = 70, while 2801 needs frame 71,
    // so a line does not show ahead of its tag.
    EXPECT_EQ(AlbumFrameAt(0), 0);
    EXPECT_EQ(AlbumFrameAt(2800), 70);
    EXPECT_EQ(AlbumFrameAt(2801), 71);
}

TEST(LyricTiming, KaraokeSweepsWordByWordOrEvenlyOverTheUnits) {
    struct Case {
        const char* name;
        QByteArray lrc;
        // Index into timedLines, where each tag of a repeated line has its own entry.
        int line;
        // 0 means the end is unknown; a last line then gets five seconds.
        qint64 songEndMs;
        QList<std::pair<qint64, double>> sung; // song time, characters sung
    };
    // Without word tags the line's time is shared evenly among its units. In "one two three" each
    // word gets 1000 ms, so at 1500 "one " is done and half of "two " is added: 4 + 2 = 6. With
    // word tags the share is taken inside a word: at 2500, 6 + 5 * 0.5 = 8.5. A repeated line
    // keeps the distances from its first tag, so 5500 sings as much as 1500 would.
    const Case cases[] = {
        {"word tags: each word from its tag to the next",
         "[00:01.00]<00:01.00>Hel<00:01.50>lo <00:02.00>world<00:03.00>\n[00:04.00]x\n",
         0,
         0,
         {{900, 0}, {1000, 0}, {1250, 1.5}, {1500, 3}, {2000, 6}, {2500, 8.5}, {3000, 11}, {3900, 11}}},
        {"text before the first word tag is sung from the line's time",
         "[00:01.00]ab<00:02.00>cd<00:03.00>\n",
         0,
         0,
         {{1500, 1}, {2000, 2}, {2500, 3}}},
        {"CJK: one unit a character, until the next line",
         "[00:01.00]你好世界\n[00:03.00]下一句\n",
         0,
         0,
         {{1000, 0}, {1500, 1}, {2250, 2.5}, {2999, 3.998}}},
        {"Latin: one unit a word with its blank",
         "[00:00.00]one two three\n[00:03.00]x\n",
         0,
         0,
         {{1000, 4}, {1500, 6}, {2500, 10.5}}},
        {"the last line ends with the song", "[00:01.00]ab cd\n", 0, 3000, {{2000, 3}, {3000, 5}}},
        {"the last line of a song of unknown end takes five seconds",
         "[00:01.00]ab cd\n",
         0,
         0,
         {{3500, 3}, {6000, 5}}},
        {"a repeated tag sings its words as far in as the first",
         "[00:01.00][00:05.00]<00:01.00>a<00:02.00>b<00:03.00>\n",
         1,
         0,
         {{5500, 0.5}, {6000, 1}, {7000, 2}}},
        {"an offset moves the word tags with the line",
         "[offset:1000]\n[00:02.00]<00:02.00>a<00:03.00>b<00:04.00>\n",
         0,
         0,
         {{1500, 0.5}, {2500, 1.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        ParseLrcBytes(p, c.lrc);
        for (const auto& [ms, chars] : c.sung)
            EXPECT_NEAR(SungCharacters(p.form12.timedLines, c.line, ms, c.songEndMs), chars, 0.01)
                << ms << " ms";
    }
}
