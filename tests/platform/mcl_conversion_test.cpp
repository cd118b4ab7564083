/*
 * Runs whole conversions and judges them by what they leave behind. A test fills a ConvertJob with
 * pictures from files, memory or futures, with songs and a preset or the AVI default, and Convert
 * returns a ConvertRecord of the events, statuses and errors seen on the way. The output file is
 * then probed, its frames counted and its streams decoded, so that a result must be playable and
 * not merely present. A few tests go below Convert, to the encoder, the song list, the frame
 * converter or the time formatter.
 */
#include "mcl_test_support.h"
#include "platform/audio_length.h"
#include "platform/mcl_encoder.h"
#include "platform/mcl_frame_convert.h"
#include "support/media_tools.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace lumivex;
using namespace lumivex::test;

namespace {

// Each test gets its own temporary folder, so equal file names in different tests do not meet.
// Inputs and outputs both live there and go when the fixture is destroyed.
class MclConvertTest : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    std::string picture(int n, int width = 704, int height = 576) {
        // Number and size are both part of the name, so pictures of the same number but different
        // sizes do not overwrite each other.
        const QString p = path(QString("p%1_%2x%3.bmp").arg(n).arg(width).arg(height));
        // ASSERT_TRUE needs a function returning void, so a failed save is only recorded here and
        // the path is still returned.
        EXPECT_TRUE(NumberedPicture(width, height, n).save(p));
        return p.toStdString();
    }
    // The caller chooses the name, so two tones within one test need different names or the second
    // replaces the first.
    std::string tone(const QString& name, double seconds, int rate, int frequency = 440) {
        MakeTone(path(name), {.seconds = seconds, .rate = rate, .frequency = frequency, .channels = 2});
        return path(name).toStdString();
    }
    QTemporaryDir dir_;
};

// Decoded mono 8 kHz loudness in 10 ms windows.
std::vector<double> Loudness(const QString& file) {
    const std::vector<qint16> pcm = DecodeMono8k(file);
    const qint16* s = pcm.data();
    const int n = int(pcm.size());
    std::vector<double> windows;
    // At 8000 samples a second, 80 samples are 10 ms. A last window that is not full is left out.
    for (int i = 0; i + 80 <= n; i += 80) {
        double sum = 0;
        // The cast makes the product and sum floating point; 80 squares of full-scale samples
        // would overflow an int.
        for (int j = 0; j < 80; ++j)
            sum += double(s[i + j]) * s[i + j];
        // Root mean square, so the value is on the scale of the samples themselves, and callers
        // compare it with plain sample levels such as 1000.
        windows.push_back(std::sqrt(sum / 80));
    }
    return windows;
}

// An output of that many frames that decodes cleanly; no file at all for -1.
void ExpectOutput(const std::string& output, int frames) {
    const QString out = QString::fromStdString(output);
    // Returns before the tools run, as there is no file for them to open.
    if (frames < 0) {
        EXPECT_FALSE(QFile::exists(out));
        return;
    }
    EXPECT_EQ(CountFrames(out), frames);
    EXPECT_EQ(DecodeErrors(out), "");
}

TEST_F(MclConvertTest, AviKeepsThePictureSizeAndDecodesToItsEnd) {
    struct Case {
        int width, height;
        bool song;
        // Odd sides come out rounded down to even ones: 351x287 is written as 350x286, while
        // 704x576 stays as it is.
        int expectWidth, expectHeight;
    } cases[] = {{704, 576, true, 704, 576}, {351, 287, false, 350, 286}};
    for (const Case& c : cases) {
        ConvertJob job;
        // Every entry names the same picture and each one counts as a frame, hence the 12 frames
        // expected below.
        job.pictures.assign(12, picture(0, c.width, c.height));
        if (c.song)
            job.songs = {tone("avi.mp3", 1.0, 44100)};
        // The width in the name keeps the second case from writing over the first one's file.
        job.output = path(QString("out%1.avi").arg(c.width)).toStdString();
        ConvertRecord rec = Convert(job);
        ASSERT_EQ(rec.error, kMclErrorNone) << rec.errorText;
        const QString out = QString::fromStdString(job.output);
        ProbeInfo info = Probe(out);
        EXPECT_EQ(info.format.value("format_name").toString(), "avi");
        EXPECT_EQ(info.video.value("codec_name").toString(), "mpeg4");
        EXPECT_EQ(info.video.value("width").toInt(), c.expectWidth);
        EXPECT_EQ(info.video.value("height").toInt(), c.expectHeight);
        // No preset is set in this job, so this is the AVI default rate.
        EXPECT_EQ(info.video.value("r_frame_rate").toString(), "25/1");
        EXPECT_EQ(info.hasAudio(), c.song);
        if (c.song) {
            EXPECT_EQ(info.audio.value("codec_name").toString(), "mp3");
        }
        EXPECT_EQ(CountFrames(out), 12);
        EXPECT_EQ(DecodeErrors(out), "");
    }
}

TEST_F(MclConvertTest, ReadsEachEntryAfterTheVideoFunctionOfThePreviousOneAndReportsInOrder) {
    // One frame file, rewritten by the video function as the render does.
    const QString frameFile = path("frame.bmp");
    // Entry 0 is read before the video function has run for the first time, so its picture must
    // already be there.
    ASSERT_TRUE(NumberedPicture(352, 288, 0).save(frameFile));
    ConvertJob job;
    // All entries share one path, so what an entry shows depends only on when the file is read. An
    // encoder reading ahead would pick up a picture that is one or more numbers too old.
    job.pictures.assign(25, frameFile.toStdString());
    job.preset = std::make_pair(kMclPresetDvd, kMclStandardPal);
    job.output = path("order.mpg").toStdString();
    std::vector<QRgb> seen;
    job.onFrame = [&](const QImage& img, int frame) {
        // The pixel at 1, 1 stands for the whole picture; it is compared with the same pixel of a
        // freshly made picture of the expected number.
        seen.push_back(img.pixel(1, 1));
        // The file now holds the picture of the next entry. A failed ASSERT leaves only this
        // lambda, not the test.
        ASSERT_TRUE(NumberedPicture(352, 288, frame + 1).save(frameFile));
    };
    ConvertRecord rec = Convert(job);
    ASSERT_EQ(rec.error, kMclErrorNone) << rec.errorText;
    ASSERT_EQ(seen.size(), 25u);
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(seen[k], NumberedPicture(352, 288, k).pixel(1, 1)) << "entry " << k;

    // Only the events of the video function are kept. For each entry k they must be "vs k"
    // followed by "vf k", with no second entry started before the first is done.
    std::vector<std::string> video;
    for (const std::string& e : rec.events)
        if (e[0] == 'v')
            video.push_back(e);
    ASSERT_EQ(video.size(), 2u * 25 + 1); // the 26th question is answered "finished"
    for (int k = 0; k < 25; ++k) {
        EXPECT_EQ(video[2 * k], "vs " + std::to_string(k));
        EXPECT_EQ(video[2 * k + 1], "vf " + std::to_string(k));
    }
    // Preparing first, frame reports while running, processing time last.
    ASSERT_GE(rec.statuses.size(), 3u);
    EXPECT_EQ(rec.statuses.front(), kMclStatusPreparing);
    EXPECT_EQ(rec.statuses.back(), kMclStatusProcessingTime);
    // Skips the first and last status, checked above. The earlier demand for three statuses
    // guarantees that at least one frame report is looked at.
    for (std::size_t i = 1; i + 1 < rec.statuses.size(); ++i)
        EXPECT_EQ(rec.statuses[i], kMclStatusFrame);
}

// Four pictures in memory serve eight entries by turns, so entries 3 and 7 both meet the null one.
// Each reports an error of its own and the conversion goes on.
TEST_F(MclConvertTest, PicturesInMemoryNeedNoFileAndANullPictureIsAPictureError) {
    ConvertJob job;
    for (int n = 0; n < 3; ++n)
        job.inMemory.push_back(
            NumberedPicture(352, 288, n).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    job.inMemory.push_back(QImage()); // entry 3, 7 ...: nothing to show
    // Gives the number of entries only. The path names no file, so an attempt to read it would
    // show up as further picture errors.
    job.pictures.assign(8, path("never-written.bmp").toStdString());
    job.preset = std::make_pair(kMclPresetVcd, kMclStandardPal);
    job.output = path("memory.mpg").toStdString();
    std::vector<QRgb> seen;
    job.onFrame = [&](const QImage& img, int) { seen.push_back(img.pixel(1, 1)); };
    ConvertRecord rec = Convert(job);
    EXPECT_EQ(rec.errors, (std::vector<int>{kMclErrorPicture, kMclErrorPicture}));
    ASSERT_EQ(seen.size(), 8u);
    // Entry 7 has k % 4 == 3 and so shows picture 2, the one entry 6 showed; entry 4 starts again
    // at picture 0.
    for (int k = 0; k < 8; ++k) // a skipped entry repeats the picture before it
        EXPECT_EQ(seen[k], NumberedPicture(352, 288, k % 4 == 3 ? 2 : k % 4).pixel(1, 1)) << "entry " << k;
    EXPECT_FALSE(QFile::exists(path("never-written.bmp")));
    EXPECT_EQ(CountFrames(QString::fromStdString(job.output)), 8);
    EXPECT_EQ(DecodeErrors(QString::fromStdString(job.output)), "");
}

TEST_F(MclConvertTest, ADrawingThatThrowsIsAPictureErrorAndTheFileStaysPlayable) {
    std::promise<MclPicture> drawing;
    drawing.set_exception(std::make_exception_ptr(std::runtime_error("no paint left")));
    // Shared, because the same stored exception is used by all three cases; a plain future can be
    // read only once.
    const std::shared_future<MclPicture> thrown = drawing.get_future().share();
    struct Case {
        const char* name;
        int at; // the entry whose drawing throws
        int answer;
        // Skipping saves the conversion only for the first picture: at entry 0 all 4 frames are
        // written, at entry 2 the file ends after entries 0 and 1 although the answer was the
        // same.
        int expectFrames; // -1: no output file
    } cases[] = {
        // Waited for by the encoder's worker: the file ends after the pictures before it.
        {"while encoding", 2, kMclAnswerSkip, 2},
        // The first picture is waited for before the encoder opens: skipped, it is black.
        {"first picture skipped", 0, kMclAnswerSkip, 4},
        {"first picture stops", 0, kMclAnswerStop, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertJob job =
            InMemoryVcdJob(4, path(QString("thrown%1_%2.mpg").arg(c.at).arg(c.answer)).toStdString());
        // Entry c.at now waits for this future, while the other entries keep the job's own
        // pictures.
        job.pending[c.at] = thrown;
        job.errorAnswer = c.answer;
        const ConvertRecord rec = Convert(job);
        EXPECT_EQ(rec.result, kMclErrorPicture) << rec.errorText;
        // One report in every case: after the throw at entry 2 the conversion ends without asking
        // about the entries behind it.
        EXPECT_EQ(rec.errors, std::vector<int>{kMclErrorPicture});
        // The message of the exception must reach the text that the caller gets.
        EXPECT_NE(rec.errorText.find("no paint left"), std::string::npos) << rec.errorText;
        ExpectOutput(job.output, c.expectFrames);
    }
}

TEST_F(MclConvertTest, ListSampleCountIsTheDecodedLengthOfAVbrSongWithoutHeader) {
    // The render's total and remaining time come from here: the container's estimate of such
    // a file is seconds off, the music player's length is exact, and both must agree.
    const QString noXing = path("vbr_noxing.mp3");
    // The varying source and the VBR encoder make the bit rate change along the song, and
    // -write_xing 0 leaves out the header that would state its length. The extra 321 samples keep
    // the length off a whole second.
    MakeTone(noXing, {.samples = 12 * 44100 + 321,
                      .channels = 1,
                      .source = VaryingSource(),
                      .encoder = kVbrMp3 + QStringList{QStringLiteral("-write_xing"), QStringLiteral("0")}});
    const std::optional<double> decoded = ProbeDecodedSeconds(noXing);
    const std::optional<double> estimate = ProbeFormatSeconds(noXing);
    ASSERT_TRUE(decoded && estimate);
    // Proves that the song is a hard case. If the estimate happened to be right, the checks below
    // would pass even for a count taken from it.
    ASSERT_GT(std::abs(*estimate - *decoded), 0.05); // the case the estimate gets wrong

    MclListPtr list(MclListCreate());
    // The song is added twice around a missing file, so the total shows both that a song after an
    // unreadable one still counts and that the unreadable one adds nothing.
    MclListAdd(list.get(), noXing.toStdString());
    MclListAdd(list.get(), path("missing.mp3").toStdString()); // counts 0
    MclListAdd(list.get(), noXing.toStdString());
    const std::int64_t total = MclListGetSampleCount(list.get());
    // One millisecond at 44100 Hz is 44.1 samples, so two songs may be off by 88.2 in all.
    EXPECT_NEAR(double(total), 2 * *decoded * 44100, 2 * 44.1); // within a millisecond a song
    const Result<AudioSamples> measured = MeasureAudioSamples(noXing);
    ASSERT_TRUE(measured) << measured.detail().toStdString();
    // Exact, unlike the check against the decoder above: list and single measurement must give the
    // same number of samples, or the two displays would drift apart.
    EXPECT_EQ(total, 2 * measured->samples);
    EXPECT_EQ(measured->rate, 44100);
}

TEST_F(MclConvertTest, AnythingThrownOnTheEncoderThreadEndsTheConversionWithAnEncoderError) {
    // Not an std::exception: the picture step lets it through, the worker thread itself must
    // catch it, or the process would end.
    std::promise<MclPicture> drawing;
    // A thrown int carries no message, so the text expected below is only the general one with the
    // output's name.
    drawing.set_exception(std::make_exception_ptr(42));
    ConvertJob job = InMemoryVcdJob(6, path("worker_throws.mpg").toStdString());
    // The throw comes at entry 3, once the encoder is already running, and so happens on its
    // worker thread.
    job.pending[3] = drawing.get_future().share();
    job.errorAnswer = kMclAnswerSkip; // an encoder error ends the conversion whatever the answer
    const ConvertRecord rec = Convert(job);
    EXPECT_EQ(rec.result, kMclErrorEncoder) << rec.errorText;
    EXPECT_EQ(rec.errors, std::vector<int>{kMclErrorEncoder});
    EXPECT_EQ(rec.errorText, "制作“" + job.output + "”时出错：编码出错");
    // The file is still finished: its header and trailer make it readable to its end.
    ASSERT_TRUE(QFile::exists(QString::fromStdString(job.output)));
    // Entries 0 to 2 come before the throw, so 3 is the most there can be. How many of them
    // reached the file is left open.
    EXPECT_LE(CountFrames(QString::fromStdString(job.output)), 3);
    EXPECT_EQ(DecodeErrors(QString::fromStdString(job.output)), "");
}

TEST_F(MclConvertTest, AnEncoderWhoseHeaderCannotBeWrittenLeavesNoFile) {
    struct Case {
        const char* muxer;
        bool created;
    } cases[] = {
        {"avi", true}, {"wav", false}, // a WAVE file holds exactly one audio stream, never video
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.muxer);
        // Everything but the container stays as for AVI, so a failure can only come from the muxer
        // refusing the video stream.
        MclOutputFormat format = MclAviFormat();
        format.muxer = c.muxer;
        const QString out = path(QString("header.%1").arg(c.muxer));
        // The final false asks for no audio, which hasAudio() confirms below for the encoder that
        // is created.
        Result<std::unique_ptr<MclEncoder>> encoder =
            MclEncoder::create(format, out.toStdString(), 352, 288, false);
        const std::string error = encoder.detail().toStdString();
        EXPECT_EQ(encoder.ok(), c.created) << error;
        if (encoder) {
            EXPECT_EQ((*encoder)->width(), 352);
            EXPECT_EQ((*encoder)->height(), 288);
            EXPECT_FALSE((*encoder)->hasAudio());
            // Finishing without a single picture must also succeed; the header is already written
            // and only the end is missing.
            const Result<void> finished = (*encoder)->finish();
            EXPECT_TRUE(finished.ok()) << finished.detail().toStdString();
        } else {
            // rfind with position 0 looks at the start only, so this is a test for the prefix.
            // What follows the colon is left free.
            EXPECT_EQ(error.rfind("无法写入输出文件“" + out.toStdString() + "”：", 0), 0u) << error;
            EXPECT_EQ(encoder.error().kind, Error::Kind::Write);
        }
        // For the refused muxer this checks that the failed attempt left no empty or partial file
        // behind.
        EXPECT_EQ(QFile::exists(out), c.created);
    }
}

TEST_F(MclConvertTest, AbortFinishesAPlayableFile) {
    ConvertJob job;
    // The 100 pictures would last 4 s and the song 5 s, so both are still running when the abort
    // comes.
    job.pictures.assign(100, picture(3));
    job.songs = {tone("long.mp3", 5.0, 44100)};
    job.preset = std::make_pair(kMclPresetDvd, kMclStandardPal);
    job.output = path("abort.mpg").toStdString();
    // Entry 39 is still finished and entry 40 is never asked for. Entries 0 to 39 make 40 frames,
    // or 1.6 s at 25 frames a second.
    job.abortAfter = 39;
    ConvertRecord rec = Convert(job);
    EXPECT_EQ(rec.error, kMclErrorNone) << rec.errorText;
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "vf 39"), 1);
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "vs 40"), 0);
    const QString out = QString::fromStdString(job.output);
    EXPECT_EQ(CountFrames(out), 40);
    EXPECT_NEAR(DecodedDuration(out, "v"), 40 * 0.04, 0.04);
    EXPECT_EQ(DecodeErrors(out), "");
}

TEST_F(MclConvertTest, JoinsSongsOfDifferentRatesWithoutGapsThenSilence) {
    ConvertJob job;
    job.pictures.assign(40, picture(1)); // 1.6 s of pictures, 1.0 s of songs
    job.songs = {tone("a.mp3", 0.5, 22050, 440), path("broken.mp3").toStdString(),
                 tone("b.mp3", 0.5, 48000, 660)};
    // The job already lists this path, but the songs are read only in Convert, so writing the
    // damaged file here is early enough.
    QFile broken(path("broken.mp3"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4000, '\x5a'));
    broken.close();
    job.preset = std::make_pair(kMclPresetVcd, kMclStandardPal);
    job.output = path("songs.mpg").toStdString();
    ConvertRecord rec = Convert(job);
    // The damaged song is reported and skipped; the others are used.
    EXPECT_EQ(rec.errors, std::vector<int>{kMclErrorAudio});
    // Songs keep their place in the list even when one fails: the third song reports as 2, not as
    // 1.
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "af 0"), 1);
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "af 2"), 1);
    // Each song is counted at its own rate, 11025 + 24000 = 35025 samples, not at the rate of the
    // output. The 3000 leaves room for what MP3 coding adds at the ends.
    EXPECT_NEAR(double(rec.sampleCount), 0.5 * 22050 + 0.5 * 48000, 3000);

    const QString out = QString::fromStdString(job.output);
    EXPECT_EQ(DecodeErrors(out), "");
    const std::vector<double> loud = Loudness(out);
    // The pictures last 1.6 s, or 160 windows. Fewer than 150 means that the sound stopped with
    // the songs.
    ASSERT_GE(loud.size(), 150u);
    int firstLoud = -1, lastLoud = -1, quietInside = 0;
    for (int i = 0; i < int(loud.size()); ++i)
        if (loud[i] > 1000) {
            if (firstLoud < 0)
                firstLoud = i;
            lastLoud = i;
        }
    // A gap at the join would leave at least one quiet window between the first and the last loud
    // one.
    for (int i = firstLoud; i <= lastLoud; ++i)
        quietInside += loud[i] < 1000;
    // The tone has to begin within the first six windows, so no long silence is put before the
    // first song.
    EXPECT_LE(firstLoud, 5);
    EXPECT_NEAR(lastLoud - firstLoud, 100, 6); // 1.0 s of tone in 10 ms windows
    EXPECT_EQ(quietInside, 0);
    EXPECT_GE(int(loud.size()), 155); // silence runs on to the end of the pictures
}

TEST_F(MclConvertTest, WithoutSongsAPresetStillCarriesItsAudio) {
    ConvertJob job;
    job.pictures.assign(10, picture(2, 800, 450)); // 16:9, letterboxed
    job.preset = std::make_pair(kMclPresetSvcd, kMclStandardNtsc);
    job.output = path("silent.mpg").toStdString();
    ConvertRecord rec = Convert(job);
    ASSERT_EQ(rec.error, kMclErrorNone) << rec.errorText;
    EXPECT_EQ(rec.sampleCount, 0);
    ProbeInfo info = Probe(QString::fromStdString(job.output));
    EXPECT_EQ(info.audio.value("codec_name").toString(), "mp2");
    // The length follows the pictures, 10 * 0.04 = 0.4 s, and may be off by one NTSC frame of 1001
    // / 30000 s. The audio is held to the same length, though there are no songs.
    EXPECT_NEAR(DecodedDuration(QString::fromStdString(job.output), "v"), 10 * 0.04, 1001.0 / 30000);
    EXPECT_NEAR(DecodedDuration(QString::fromStdString(job.output), "a"), 10 * 0.04, 1001.0 / 30000);
    EXPECT_EQ(CountFrames(QString::fromStdString(job.output)), 12); // 0.4 s at 29.97

    // 16:9 in a 4:3 display of 480x480: 360 picture rows between 60-row black bars.
    const QByteArray luma = RunTool("ffmpeg", {"-v", "error", "-i", QString::fromStdString(job.output),
                                               "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "gray", "-"})
                                .stdOut;
    // Gray output has one byte for each pixel, so one frame is exactly 480 * 480 bytes. The row
    // function indexes into it and relies on this size.
    ASSERT_EQ(luma.size(), 480 * 480);
    // The mean brightness of one row; quint8 is needed because QByteArray holds char, which may be
    // signed.
    auto row = [&](int y) {
        int sum = 0;
        for (int x = 0; x < 480; ++x)
            sum += quint8(luma[y * 480 + x]);
        return sum / 480;
    };
    // The picture covers rows 60 to 419. Rows 50 and 430 are about ten rows outside it and 70 and
    // 410 about ten inside, so slight blur at the edges does not matter.
    for (int y : {2, 50, 430, 477})
        EXPECT_LE(row(y), 20) << "row " << y;
    for (int y : {70, 240, 410})
        EXPECT_GE(row(y), 60) << "row " << y;
}

TEST_F(MclConvertTest, ErrorsEndOrSkipAsAnswered) {
    const std::string good = picture(4);
    const std::string missing = path("missing.bmp").toStdString();
    struct Case {
        const char* name;
        // The missing picture stands between two good ones, so skipping and stopping lead to
        // different frame counts: 3 when the entry is filled and the last one still follows, 1
        // when the file ends after the first.
        std::vector<std::string> pictures;
        std::string output;
        // For the unwritable output the answer is to skip, and the conversion must end all the
        // same, as there is no file to go on with.
        int answer;
        int expectError;
        int expectFrames; // -1: no output file
    } cases[] = {
        {"missing picture skipped", {good, missing, good}, "skip.mpg", kMclAnswerSkip, kMclErrorPicture, 3},
        {"missing picture stops", {good, missing, good}, "stop.mpg", kMclAnswerStop, kMclErrorPicture, 1},
        {"unwritable output", {good, good}, "no/such/folder/out.mpg", kMclAnswerSkip, kMclErrorOutput, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertJob job;
        job.pictures = c.pictures;
        job.preset = std::make_pair(kMclPresetDvd, kMclStandardPal);
        job.output = path(QString::fromStdString(c.output)).toStdString();
        job.errorAnswer = c.answer;
        ConvertRecord rec = Convert(job);
        EXPECT_EQ(rec.result, c.expectError);
        EXPECT_EQ(rec.error, c.expectError);
        EXPECT_FALSE(rec.errorText.empty());
        // Exactly one report per case, also when the conversion runs on after a skipped picture.
        ASSERT_EQ(rec.errors, std::vector<int>{c.expectError});
        ExpectOutput(job.output, c.expectFrames);
    }
}

// Five pictures last 0.2 s and the song 1.0 s. The video must grow to about 25 frames; 2 frames
// either way allow for the padding of the MP3.
TEST_F(MclConvertTest, WithoutKeepDurationTheLastPictureStaysUntilTheSongsEnd) {
    ConvertJob job;
    job.pictures.assign(5, picture(5));
    job.songs = {tone("one.mp3", 1.0, 44100)};
    job.keepDuration = false;
    job.output = path("long.avi").toStdString();
    ConvertRecord rec = Convert(job);
    ASSERT_EQ(rec.error, kMclErrorNone) << rec.errorText;
    EXPECT_NEAR(CountFrames(QString::fromStdString(job.output)), 25, 2);
}

TEST_F(MclConvertTest, PicturesConvertedBeforeHandOverGiveTheSameFile) {
    // Drawn at the frame size (libyuv), at another shape (boxed by swscale), first (it opens the
    // encoder) and last (repeated while the songs play on).
    struct Case {
        const char* name;
        int preset;
        QSize drawn;
        // False adds a song of 0.5 s to 0.2 s of pictures, so the last picture has to be repeated
        // from its converted form too.
        bool keepDuration;
    } cases[] = {
        {"frame size", kMclPresetVcd, QSize(352, 288), true},
        {"boxed, last repeated", kMclPresetDvd, QSize(500, 200), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This handle converts nothing. It only holds the preset from which the target frame is
        // worked out for pictures of the drawn size.
        const MclHandlePtr asked(MclCreate());
        ASSERT_TRUE(MclSetFormatPreset(asked.get(), c.preset, kMclStandardPal));
        const MclFrameTarget target = MclFrameTargetFor(asked.get(), c.drawn.width(), c.drawn.height());
        ASSERT_TRUE(target.isValid());
        MclFrameConverter converter;
        // Makes the file from the same five pictures, either as drawn or converted beforehand, and
        // returns its bytes. Nothing else differs between the two runs.
        auto run = [&](bool converted, const QString& name) {
            ConvertJob job;
            for (int n = 0; n < 5; ++n) {
                const QImage picture = NumberedPicture(c.drawn.width(), c.drawn.height(), n);
                job.inMemory.push_back(picture);
                if (converted) {
                    std::promise<MclPicture> drawn;
                    MclPicture planes = converter.convertForEncoder(picture, target);
                    // A converted picture holds planes and no image, so the encoder cannot fall
                    // back on converting the image itself.
                    EXPECT_TRUE(planes.planes && planes.picture.isNull());
                    drawn.set_value(std::move(planes));
                    job.pending[n] = drawn.get_future().share();
                }
            }
            job.pictures.assign(5, "in memory");
            job.preset = std::make_pair(c.preset, kMclStandardPal);
            job.keepDuration = c.keepDuration;
            if (!c.keepDuration)
                job.songs = {tone("half.mp3", 0.5, 44100)};
            job.output = path(name).toStdString();
            const ConvertRecord rec = Convert(job);
            EXPECT_EQ(rec.error, kMclErrorNone) << rec.errorText;
            QFile file(QString::fromStdString(job.output));
            // A file that cannot be read gives no bytes. Two such results would be equal, which is
            // why the size is checked before the comparison.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray asDrawn = run(false, "drawn.mpg"), converted = run(true, "converted.mpg");
        EXPECT_GT(asDrawn.size(), 10000);
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files when they differ.
        EXPECT_TRUE(asDrawn == converted);
    }

    // A picture converted for another frame: refused, not shown garbled.
    const MclHandlePtr dvd(MclCreate());
    // The picture is prepared for a DVD frame but handed to a VCD job, whose frame has another
    // size.
    ASSERT_TRUE(MclSetFormatPreset(dvd.get(), kMclPresetDvd, kMclStandardPal));
    MclFrameConverter converter;
    std::promise<MclPicture> wrong;
    wrong.set_value(
        converter.convertForEncoder(NumberedPicture(352, 288, 1), MclFrameTargetFor(dvd.get(), 352, 288)));
    ConvertJob job = InMemoryVcdJob(4, path("wrong_frame.mpg").toStdString());
    // Only entry 2 is wrong. Entries 0 and 1 are written first, so the file ends with 2 frames.
    job.pending[2] = wrong.get_future().share();
    const ConvertRecord rec = Convert(job);
    EXPECT_EQ(rec.result, kMclErrorPicture) << rec.errorText;
    // The text must give the reason, that the picture was converted for another size, and the
    // check below wants the output's path in it as well.
    EXPECT_NE(rec.errorText.find("画面是按另一个尺寸转换的"), std::string::npos) << rec.errorText;
    EXPECT_NE(rec.errorText.find(job.output), std::string::npos) << rec.errorText;
    ExpectOutput(job.output, 2);
}

TEST(MclTimes, FormatsHoursMinutesSeconds) {
    EXPECT_EQ(MclMakeTimeStr(0), "00:00:00");
    // 3725.4 is 1 * 3600 + 2 * 60 + 5.4, and the fraction is dropped.
    EXPECT_EQ(MclMakeTimeStr(3725.4), "01:02:05");
    EXPECT_EQ(MclMakeTimeStr(-3), "00:00:00");
    // A trillion seconds are 277777777 hours, nine digits, which with minutes and seconds make 15
    // characters. That is the longest text the bound lets through.
    EXPECT_LT(MclMakeTimeStr(1e12).size(), 16u);
}

} // namespace
