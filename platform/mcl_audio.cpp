/*
 * Turns a chain of songs into one continuous run of fixed-size frames in the target format.
 * readFrame and songsLeft both call fill, which repeats step until the fifo holds enough samples
 * or the songs are over. A step opens a song if none is open and reads one packet; decoded frames
 * then go through receiveAll to push, which resamples them into the fifo. The fifo is kept across
 * songs, so one output frame can hold the end of one song and the start of the next. Songs are
 * opened inside those two calls, so the callbacks run there too.
 */
#include "platform/mcl_audio.h"

#include "platform/audio_input.h"
#include "platform/audio_length.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace lumivex {

namespace {

using ff::AvError;

QString SongErrorText(const QString& path, const QString& why) {
    return path.isEmpty() ? QStringLiteral("读取音乐时出错：%1").arg(why)
                          : QStringLiteral("读取音乐文件“%1”时出错：%2").arg(path, why);
}

// Opens the best audio stream of a file with its decoder.
Result<void> Open(const std::string& path, ff::AudioInput& song) {
    if (Result<void> opened = ff::OpenAudioInput(path, song); !opened)
        return opened;
    return ff::OpenAudioDecoder(song);
}

} // namespace

std::int64_t MclProbeSampleCount(const std::string& path) {
    // The exact decoded length, as the music player measures it: the container's estimate
    // is seconds off for a VBR file without a header.
    const Result<AudioSamples> length = MeasureAudioSamples(QString::fromStdString(path));
    return length ? length->samples : 0;
}

struct MclAudioReader::Impl {
    MclAudioTarget target;
    AVChannelLayout layout{};
    NextSong nextSong;
    OnError onError;
    OnSongOpened onOpened;

    // Resampled samples waiting for readFrame; not emptied when a song ends or fails.
    ff::AudioFifoPtr fifo;
    ff::AudioInput song;
    std::string songPath;
    ff::SwrPtr swr;
    // What the resampler was set up for: a song may change format, rate or layout between
    // frames (joined files), and the resampler must follow.
    int inFormat = -1;
    int inRate = 0;
    AVChannelLayout inLayout{};
    ff::PacketPtr packet{av_packet_alloc()};
    ff::FramePtr decoded{av_frame_alloc()};
    ff::FramePtr converted; // made by ensureConverted
    // Samples that converted has room for; 0 makes the next ensureConverted allocate afresh.
    int convertedCapacity = 0;
    int nextIndex = 0;
    bool noMoreSongs = false;
    // Set once the input is at its end and the decoder is being emptied; stays set until openNext
    // opens another song.
    bool draining = false;
    bool stop = false;

    ~Impl() { av_channel_layout_uninit(&inLayout); }

    // The constructor reports no failed allocation, so readFrame and songsLeft check here first.
    // converted is left out because it is made on demand.
    bool allocated() const { return fifo && packet && decoded; }

    // An allocation failed: that ends the songs, whatever the error answer.
    ff::FramePtr outOfMemory() {
        // Reports only once and ignores the callback's answer; later calls just return null.
        if (!stop) {
            stop = true;
            const QString path = QString::fromStdString(songPath);
            const QString why = QString::fromStdString(AvError(AVERROR(ENOMEM)));
            onError(Error{Error::Kind::Audio, path, SongErrorText(path, why)});
        }
        return nullptr;
    }

    // (Re)creates the resampler for input of this format, rate and layout.
    int configure(int format, int rate, const AVChannelLayout& layoutIn) {
        av_channel_layout_uninit(&inLayout);
        // A layout without a channel order gets the default one for its count: 2 channels become
        // stereo, a count of 0 becomes mono.
        if (layoutIn.order == AV_CHANNEL_ORDER_UNSPEC || layoutIn.nb_channels <= 0)
            av_channel_layout_default(&inLayout, std::max(layoutIn.nb_channels, 1));
        else
            av_channel_layout_copy(&inLayout, &layoutIn);
        inFormat = format;
        inRate = rate;
        SwrContext* raw = nullptr;
        int rc = swr_alloc_set_opts2(&raw, &layout, AVSampleFormat(target.sampleFormat), target.sampleRate,
                                     &inLayout, AVSampleFormat(format), rate, 0, nullptr);
        swr.reset(raw);
        if (rc >= 0)
            rc = swr_init(raw);
        // push takes a non-null swr as ready for use, so one that failed to initialise must not
        // stay.
        if (rc < 0)
            swr.reset();
        return rc;
    }

    bool sameInput(const AVFrame* in) const {
        if (in->format != inFormat || in->sample_rate != inRate)
            return false;
        // configure stored a default layout in place of an unspecified one, so only the counts can
        // be compared here; a full comparison would not match and would rebuild the resampler for
        // every such frame.
        if (in->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            return in->ch_layout.nb_channels == inLayout.nb_channels;
        return av_channel_layout_compare(&in->ch_layout, &inLayout) == 0;
    }

    bool fail(const std::string& why) { return fail(QString::fromStdString(why)); }
    bool fail(const QString& why) {
        // Clearing song ends the loop in receiveAll and makes the next step open another song, so
        // callers can carry on after a skip. Samples already in the fifo stay.
        song = ff::AudioInput{};
        swr.reset();
        const QString path = QString::fromStdString(songPath);
        if (!onError(Error{Error::Kind::Audio, path, SongErrorText(path, why)}))
            stop = true;
        return !stop;
    }

    // Opens the next song that can be opened; false when there are none (or stop).
    bool openNext() {
        while (!stop && !noMoreSongs) {
            // The index moves on before the song is tried, so a failed song is not asked for again
            // and keeps its number: if song 1 cannot be read, onOpened sees 0 and then 2.
            const int index = nextIndex++;
            std::optional<std::string> path = nextSong(index);
            if (!path) {
                noMoreSongs = true;
                return false;
            }
            songPath = *path;
            const Result<void> opened = Open(songPath, song);
            QString why = opened.detail();
            if (opened) {
                const int rc =
                    configure(song.decoder->sample_fmt, song.decoder->sample_rate, song.decoder->ch_layout);
                if (rc >= 0) {
                    draining = false;
                    onOpened(index, MclProbeSampleCount(songPath));
                    return true;
                }
                why = QString::fromStdString(AvError(rc));
            }
            fail(why);
        }
        return false;
    }

    bool ensureConverted(int samples) {
        // The buffer only grows and is reused from song to song: with room for 3000 samples, a
        // request for 1500 allocates nothing.
        if (samples <= convertedCapacity)
            return true;
        converted.reset(av_frame_alloc());
        if (!converted) {
            convertedCapacity = 0;
            return false;
        }
        converted->format = target.sampleFormat;
        converted->sample_rate = target.sampleRate;
        av_channel_layout_copy(&converted->ch_layout, &layout);
        converted->nb_samples = samples;
        if (av_frame_get_buffer(converted.get(), 0) < 0) {
            // With the capacity at 0 the next call allocates again instead of taking this frame,
            // which has no buffer, as usable.
            convertedCapacity = 0;
            return false;
        }
        convertedCapacity = samples;
        return true;
    }

    // Resamples `in` (nullptr: flush the resampler) into the fifo.
    bool push(const AVFrame* in) {
        if (in && !sameInput(in)) {
            if (in->sample_rate <= 0 || in->ch_layout.nb_channels <= 0)
                return true; // a frame that says nothing about its samples is dropped
            // The tail of the old format goes out first, then the resampler starts afresh.
            if (swr && !push(nullptr))
                return false;
            const int rc = configure(in->format, in->sample_rate, in->ch_layout);
            if (rc < 0)
                return fail(AvError(rc));
        }
        if (!swr)
            return true;
        const int inSamples = in ? in->nb_samples : 0;
        // The output count differs from the input count: 1024 samples at 44100 Hz make about 1115
        // at 48000 Hz, plus whatever the resampler still held. The library gives an upper bound,
        // and 16 is added as a margin.
        const int outMax = swr_get_out_samples(swr.get(), inSamples) + 16;
        if (!ensureConverted(outMax))
            return fail(AvError(AVERROR(ENOMEM)));
        // Null data with a count of 0 makes the resampler give out the samples it has held back.
        const int got = swr_convert(swr.get(), converted->data, outMax,
                                    in ? const_cast<const uint8_t**>(in->extended_data) : nullptr, inSamples);
        if (got < 0)
            return fail(AvError(got));
        // The fifo grows by itself when it is full, so a short write means that memory ran out.
        if (got > 0 && av_audio_fifo_write(fifo.get(), reinterpret_cast<void**>(converted->data), got) < got)
            return fail(AvError(AVERROR(ENOMEM)));
        return true;
    }

    void receiveAll() {
        // push can fail and clear the song inside this loop, so the decoder is tested again before
        // each receive.
        while (song.decoder) {
            int rc = avcodec_receive_frame(song.decoder.get(), decoded.get());
            if (rc == AVERROR(EAGAIN))
                return;
            if (rc == AVERROR_EOF) {
                // The resampler's tail has to reach the fifo before swr is dropped, or the song
                // would lose its last samples.
                push(nullptr);
                song = ff::AudioInput{};
                swr.reset();
                return;
            }
            if (rc < 0) {
                fail(AvError(rc));
                return;
            }
            push(decoded.get());
            av_frame_unref(decoded.get());
        }
    }

    // Decodes one step of the current song (opens the next one when needed).
    void step() {
        if (!song.decoder && !openNext())
            return;
        // After the null packet the decoder takes no more input, so only its remaining frames are
        // collected.
        if (draining) {
            receiveAll();
            return;
        }
        int rc = av_read_frame(song.input.get(), packet.get());
        if (rc == AVERROR_EOF) {
            draining = true;
            avcodec_send_packet(song.decoder.get(), nullptr);
            receiveAll();
            return;
        }
        if (rc < 0) {
            fail(AvError(rc));
            return;
        }
        if (packet->stream_index == song.stream) {
            // A broken packet inside a song is dropped, as players do.
            if (avcodec_send_packet(song.decoder.get(), packet.get()) >= 0)
                receiveAll();
        }
        av_packet_unref(packet.get());
    }

    bool more() const { return !stop && (song.decoder || !noMoreSongs); }

    void fill(int samples) {
        // May return with fewer samples than asked for when the songs run out or a stop was
        // answered, so callers check the fifo themselves. A step can also bring more than needed;
        // the rest waits for the next call.
        while (av_audio_fifo_size(fifo.get()) < samples && more())
            step();
    }
};

MclAudioReader::MclAudioReader(MclAudioTarget target, NextSong nextSong, OnError onError,
                               OnSongOpened onOpened)
    : d_(std::make_unique<Impl>()) {
    d_->target = target;
    av_channel_layout_default(&d_->layout, target.channels);
    d_->nextSong = std::move(nextSong);
    d_->onError = std::move(onError);
    d_->onOpened = std::move(onOpened);
    // A starting size of eight frames, 9216 samples for a frame size of 1152; writes enlarge it
    // when needed.
    d_->fifo.reset(av_audio_fifo_alloc(AVSampleFormat(target.sampleFormat), target.channels,
                                       std::max(target.frameSize, 1) * 8));
}

MclAudioReader::~MclAudioReader() {
    av_channel_layout_uninit(&d_->layout);
}

ff::FramePtr MclAudioReader::readFrame() {
    Impl& d = *d_;
    if (!d.allocated())
        return d.outOfMemory();
    d.fill(d.target.frameSize);
    // After a stop, samples still in the fifo are not handed out.
    if (d.stop)
        return nullptr;
    ff::FramePtr frame(av_frame_alloc());
    if (!frame)
        return d.outOfMemory();
    frame->format = d.target.sampleFormat;
    frame->sample_rate = d.target.sampleRate;
    av_channel_layout_copy(&frame->ch_layout, &d.layout);
    frame->nb_samples = d.target.frameSize;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return d.outOfMemory();
    int got = av_audio_fifo_read(d.fifo.get(), reinterpret_cast<void**>(frame->data), d.target.frameSize);
    got = std::max(got, 0);
    // With a frame size of 1152 and 400 samples left, the remaining 752 are filled with silence.
    // Once the songs are over every frame is wholly silent, so null never marks their end;
    // songsLeft does.
    if (got < d.target.frameSize)
        av_samples_set_silence(frame->data, got, d.target.frameSize - got, d.target.channels,
                               AVSampleFormat(d.target.sampleFormat));
    return frame;
}

bool MclAudioReader::songsLeft() {
    if (!d_->allocated())
        return false;
    // Finding out may open and decode the next song, callbacks included. What it decodes stays in
    // the fifo for readFrame.
    d_->fill(1);
    return av_audio_fifo_size(d_->fifo.get()) > 0;
}

bool MclAudioReader::stopped() const {
    return d_->stop;
}

} // namespace lumivex
