/*
 * Runs one conversion from the handle's callbacks to a finished file. MclConvert resets the
 * handle's results, runs a ConvertRun and turns exceptions into error codes. The run asks for
 * entries one by one; the first usable picture fixes the frame size and opens the encoder, and
 * with it the audio reader. Each pushPicture queues a picture and then the audio belonging to it,
 * so the two streams advance together. After the last entry the picture may be held while songs
 * play on, the audio is topped up, and the encoder is finished even after a stop or abort.
 */
#include "platform/mcl_conversion.h"

#include "platform/mcl_audio.h"
#include "platform/mcl_encoder.h"
#include "platform/mcl_picture.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>

namespace lumivex {

namespace {

constexpr int kProgressEvery = 10; // entries between frame progress reports

// The picture of an entry that was still being drawn; the error says why there is none
// (nothing was drawn, or the drawing threw).
Result<MclPicture> Settled(const std::shared_future<MclPicture>& pending) {
    const auto failed = [](const char* why) {
        return Error{Error::Kind::Picture, {}, QString::fromUtf8(why)};
    };
    try {
        // get() waits until the drawing is done. The picture is copied, since the shared future
        // may also be held by the encoder's queue.
        MclPicture picture = pending.get();
        if (picture.isNull())
            return failed("画面没有画出来");
        return picture;
    } catch (const std::bad_alloc&) {
        return failed("绘制画面时内存不足");
    } catch (const std::exception& e) {
        return failed((std::string("绘制画面时出错：") + e.what()).c_str());
    } catch (...) {
        return failed("绘制画面时出错");
    }
}

class ConvertRun {
  public:
    explicit ConvertRun(MclConversion& c) : c_(c), format_(c.preset ? *c.preset : MclAviFormat()) {}

    void run();

  private:
    // Records an error, asks the error callback; true when the answer is to skip and go on.
    bool report(const Error& error) {
        // The code stays in the handle even when the answer is to skip, so MclConvert returns the
        // last error of a conversion that otherwise ran through.
        const int code = MclErrorCode(error.kind);
        c_.error = code;
        c_.errorText = error.detail.toStdString();
        // Stop is the answer when there is no callback or when it leaves the value alone.
        int answer = kMclAnswerStop;
        if (c_.errorFunc)
            c_.errorFunc(&c_, code, &answer);
        return answer == kMclAnswerSkip;
    }
    void progress(int status, std::int64_t first, std::int64_t second) {
        if (c_.progress)
            c_.progress(&c_, status, first, second);
    }
    std::optional<std::string> ask(const MclSourceFunc& source, int index) {
        return askSource(source, index).path;
    }
    MclSource askSource(const MclSourceFunc& source, int index) {
        MclSource answer;
        if (source)
            source(&answer, index);
        return answer;
    }
    std::optional<std::string> song(int index) {
        // run has already asked for song 0 to learn whether there is any audio, so the source is
        // not asked a second time.
        if (index == 0)
            return firstSong_;
        return ask(c_.audioSource, index);
    }

    bool openEncoder(int width, int height);
    bool pushPicture(MclPicture picture, std::shared_future<MclPicture> pending = {});
    bool pushAudioUpTo(std::int64_t samples);
    MclPicture blankPicture() const;

    MclConversion& c_;
    MclOutputFormat format_;
    std::string path_;
    std::optional<std::string> firstSong_;
    std::unique_ptr<MclEncoder> encoder_;
    std::unique_ptr<MclAudioReader> audio_;
    MclPictureReader pictures_;
    std::int64_t entries_ = 0;      // pictures queued
    std::int64_t audioSamples_ = 0; // output samples queued
    bool stop_ = false;
};

bool ConvertRun::openEncoder(int width, int height) {
    const MclSize size = MclOutputFrameSize(format_, width, height);
    width = size.width;
    height = size.height;
    // A format that always carries audio gets a stream even without songs; the reader then
    // supplies silence.
    const bool withAudio = format_.alwaysAudio || firstSong_.has_value();
    Result<std::unique_ptr<MclEncoder>> created =
        MclEncoder::create(format_, path_, width, height, withAudio, c_.encoderThreads);
    if (!created) {
        report(created.error());
        // Without an encoder nothing can go on, so the callback's answer does not count here.
        stop_ = true;
        return false;
    }
    encoder_ = std::move(*created);
    if (encoder_->hasAudio()) {
        audio_ = std::make_unique<MclAudioReader>(
            encoder_->audioTarget(), [this](int index) { return song(index); },
            [this](const Error& error) { return report(error); },
            [this](int index, std::int64_t samples) {
                if (c_.audioFunc)
                    c_.audioFunc(&c_, index, samples);
            });
    }
    return true;
}

bool ConvertRun::pushAudioUpTo(std::int64_t samples) {
    if (!audio_)
        return true;
    const int frameSize = encoder_->audioTarget().frameSize;
    // Only whole frames are queued, so the total may pass the target: for 1920 samples and frames
    // of 1152, two frames give 2304. A target at or below the current total, even a negative one,
    // queues nothing.
    while (audioSamples_ < samples) {
        ff::FramePtr frame = audio_->readFrame();
        if (!frame) { // an error answer asked to stop
            stop_ = true;
            return false;
        }
        // False here means the encoder has failed; stop_ stays unset and run gets the error from
        // finish().
        if (!encoder_->addAudio(std::move(frame)))
            return false;
        audioSamples_ += frameSize;
    }
    c_.samplesDone = audioSamples_;
    return true;
}

bool ConvertRun::pushPicture(MclPicture picture, std::shared_future<MclPicture> pending) {
    const std::int64_t before = MclOutputFramesFor(format_, entries_);
    const std::int64_t after = MclOutputFramesFor(format_, entries_ + 1);
    // Taking the difference of two running totals keeps rounding from adding up. If the totals
    // were 4 and 6, the picture would be shown twice; with equal totals it is queued but gives no
    // frame.
    const int repeat = static_cast<int>(after - before);
    if (!(pending.valid() ? encoder_->addPendingPicture(std::move(pending), repeat)
                          : encoder_->addPicture(std::move(picture), repeat)))
        return false;
    ++entries_;
    if (audio_) {
        // Audio follows the pictures one audio frame behind at most, so the muxer interleaves well.
        const int rate = encoder_->audioTarget().sampleRate;
        const int frameSize = encoder_->audioTarget().frameSize;
        if (!pushAudioUpTo(MclAudioSamplesFor(format_, after, rate) - frameSize))
            return false;
    }
    return true;
}

MclPicture ConvertRun::blankPicture() const {
    const MclSize size = MclOutputFrameSize(format_, 352, 288);
    QImage black(size.width, size.height, QImage::Format_RGB32);
    black.fill(Qt::black);
    return MclPicture{black};
}

void ConvertRun::run() {
    path_ = c_.videoFileName.empty() ? c_.audioFileName : c_.videoFileName;
    progress(kMclStatusPreparing, 0, 0);
    if (path_.empty()) {
        report(Error{Error::Kind::Write, {}, QStringLiteral("没有输出文件名。")});
        return;
    }
    firstSong_ = ask(c_.audioSource, 0);

    // Kept to stand in for unreadable entries and to be held at the end. At most one of last and
    // lastPending is set, so a picture still being drawn is waited for only if it is needed again.
    MclPicture last;
    std::shared_future<MclPicture> lastPending; // the last picture when it was still being drawn
    for (int k = 0; !stop_ && !c_.abortRequested; ++k) {
        MclSource answer = askSource(c_.videoSource, k);
        // An answer with nothing in it marks the end of the pictures.
        if (!answer.path && !answer.picture && !answer.pending.valid())
            break;
        MclPicture picture;
        QString why;
        if (answer.pending.valid()) {
            // Only the first picture is waited for here: an AVI takes its size.
            if (encoder_) {
                // The callback gets an empty image, because the picture is not drawn yet.
                if (c_.videoFunc)
                    c_.videoFunc(&c_, QImage(), k);
                // This copy shares the result with the future moved into the queue below.
                lastPending = answer.pending;
                last = MclPicture();
                if (!pushPicture(MclPicture(), std::move(answer.pending)))
                    break;
                c_.entriesDone = entries_;
                if (entries_ % kProgressEvery == 0)
                    progress(kMclStatusFrame, entries_, audioSamples_);
                continue;
            }
            Result<MclPicture> settled = Settled(answer.pending);
            if (settled)
                picture = std::move(*settled);
            else
                why = settled.error().detail;
        } else if (answer.picture)
            picture.picture = std::move(*answer.picture);
        else if (Result<QImage> read = pictures_.read(*answer.path))
            picture.picture = std::move(*read);
        else
            why = read.error().detail.isEmpty() ? QStringLiteral("无法读取") : read.error().detail;
        if (picture.isNull()) {
            const QString what =
                answer.path ? QString::fromStdString(*answer.path) : QStringLiteral("内存中的画面");
            if (why.isEmpty())
                why = QStringLiteral("画面是空的");
            // On skip the entry is not left out: the previous picture, or a black one, takes its
            // place, so later entries keep their time against the music.
            if (!report(Error{Error::Kind::Picture, answer.path ? what : QString(),
                              QStringLiteral("无法读取图片“%1”：%2").arg(what, why)})) {
                stop_ = true;
            } else {
                // A failed drawing here: the encoder reports that entry itself.
                if (last.isNull() && lastPending.valid())
                    if (Result<MclPicture> settled = Settled(lastPending))
                        picture = std::move(*settled);
                if (picture.isNull())
                    picture = last.isNull() ? blankPicture() : last;
            }
        }
        if (stop_)
            break;
        if (c_.videoFunc)
            c_.videoFunc(&c_, picture.picture, k);
        // Saved before the picture is moved into the queue.
        last = picture;
        lastPending = {};
        // A converted picture opens the encoder as the picture it came from would.
        const QSize size = picture.planes ? picture.drawn : picture.picture.size();
        if (!encoder_ && !openEncoder(size.width(), size.height()))
            break;
        if (!pushPicture(std::move(picture)))
            break;
        c_.entriesDone = entries_;
        if (entries_ % kProgressEvery == 0)
            progress(kMclStatusFrame, entries_, audioSamples_);
    }

    // Reached without any entry, for example with songs only: a black picture opens the encoder. A
    // failed openEncoder has set stop_, so it is not tried twice.
    if (!encoder_ && !stop_) {
        const MclPicture blank = blankPicture();
        openEncoder(blank.picture.width(), blank.picture.height());
        if (last.isNull())
            last = blank;
    }
    // Whatever kept the encoder from opening has already been reported.
    if (!encoder_)
        return;
    if (last.isNull() && lastPending.valid()) {
        // A failed drawing here: the encoder reports that entry itself.
        if (Result<MclPicture> settled = Settled(lastPending))
            last = std::move(*settled);
    }
    // Without keep-duration the last picture stays while the songs play on.
    while (!c_.keepDuration && !stop_ && !c_.abortRequested && audio_ && audio_->songsLeft()) {
        // Each turn adds one entry and takes the audio for it out of the reader, which is what
        // brings songsLeft to false in the end.
        if (!pushPicture(last))
            break;
    }
    // pushPicture leaves the audio up to one frame short; this fills the gap up to the end of the
    // pictures, with silence if the songs are over.
    if (!stop_ && audio_)
        pushAudioUpTo(MclAudioSamplesFor(format_, MclOutputFramesFor(format_, entries_),
                                         encoder_->audioTarget().sampleRate));
    // The loop that holds the last picture does not update this count.
    c_.entriesDone = entries_;
    progress(kMclStatusFrame, entries_, audioSamples_);
    // Waits for the encoder's thread, so the frame count read below is final.
    const Result<void> finished = encoder_->finish();
    c_.outputEnded = encoder_->fileEnded();
    if (!finished) {
        // An encoder that stopped early (a full disk) left pictures of the queue out of the file.
        const std::int64_t inFile =
            encoder_->videoFramesMuxed() * 25 * format_.rateDen / std::max(1, format_.rateNum);
        // Entries count as 1/25 s each: 100 frames at 30000/1001 per second give 100 * 25 * 1001 /
        // 30000, rounded down to 83 entries.
        c_.entriesDone = std::min(entries_, inFile);
        report(finished.error());
    }
}

} // namespace

int MclConvert(MclHandle handle) {
    if (!handle)
        return kMclErrorSource;
    if (handle->running)
        return kMclErrorSource; // no nested conversions on one handle
    MclConversion& c = *handle;
    c.error = kMclErrorNone;
    c.errorText.clear();
    c.outputEnded = false;
    // An abort requested before the start is forgotten here.
    c.abortRequested = false;
    c.entriesDone = 0;
    c.samplesDone = 0;
    // Set before running, because elapsed() reads it as soon as running is true.
    c.started = std::chrono::steady_clock::now();
    c.running = true;
    const std::string failed =
        "制作“" + (c.videoFileName.empty() ? c.audioFileName : c.videoFileName) + "”时出错";
    try {
        // The temporary is destroyed at the end of this statement, so the encoder and the audio
        // reader are gone before the time is taken.
        ConvertRun(c).run();
    } catch (const std::bad_alloc&) {
        // Exceptions are only recorded in the handle; errorFunc is not called for them.
        c.error = kMclErrorSource;
        c.errorText = failed + "：内存不足";
    } catch (const std::exception& e) {
        c.error = kMclErrorSource;
        c.errorText = failed + "：" + e.what();
    } catch (...) {
        c.error = kMclErrorSource;
        c.errorText = failed + "。";
    }
    // Must come before running is cleared: after that elapsed() would return the old elapsedFinal.
    c.elapsedFinal = c.elapsed();
    c.running = false;
    try {
        if (c.progress)
            c.progress(&c, kMclStatusProcessingTime, c.entriesDone, c.samplesDone);
    } catch (...) {
        // A throwing callback must not leave the library; the file is already finished.
    }
    return c.error;
}

} // namespace lumivex
