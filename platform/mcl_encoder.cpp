#include "platform/mcl_encoder.h"

#include "platform/mcl.h"
#include "platform/mcl_frame_convert.h"
#include "platform/mcl_output_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/rational.h>
}

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <thread>

namespace lumivex {

namespace {

// Items (pictures drawn or being drawn, and audio) waiting for the encoder: about four pictures
// ahead keeps both sides busy. Every picture is a frame of memory, 40 MB for eight items at 1080
// lines, so large frames wait in fewer items; two pictures ahead still keep both cores busy.
constexpr std::size_t kQueueItems = 8, kFewestQueueItems = 4;
constexpr qint64 kQueueBytes = 24 << 20;

std::size_t QueueItemsFor(int width, int height) {
    const qint64 frame = qint64(width) * height * 4;
    if (frame <= 0)
        return kQueueItems;
    return std::clamp(std::size_t(kQueueBytes / frame), kFewestQueueItems, kQueueItems);
}

using ff::AvError;

// The encoder's message names the file it was making.
std::string Making(const std::string& path, const std::string& text) {
    return "制作“" + path + "”时出错：" + text;
}

struct Item {
    enum Kind { Picture, Audio, End } kind = End;
    MclPicture picture;
    std::shared_future<MclPicture> pending; // when valid, the picture is still being drawn
    int repeat = 0;
    ff::FramePtr audio;
};

} // namespace

struct MclEncoder::Impl {
    MclOutputFormat format;
    std::string path;
    int threads = 0;                     // of the video encoder, as MclVideoSetEncoderThreads
    std::unique_ptr<MclOutputFile> file; // the muxer writes through it: outlives `output`
    ff::OutputContextPtr output;
    ff::CodecContextPtr video;
    ff::CodecContextPtr audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    ff::PacketPtr packet{av_packet_alloc()};
    ff::FramePtr frame{av_frame_alloc()};     // the current picture in the encoder's format
    ff::FramePtr converted{av_frame_alloc()}; // or a picture converted before it came, on its planes
    MclFrameConverter converter;
    std::int64_t videoPts = 0;
    std::int64_t audioPts = 0;
    std::int64_t packetsMuxed = 0;                  // handed to the muxer, so in the file once it ends
    std::atomic<std::int64_t> videoPacketsMuxed{0}; // of them, video frames
    bool headerWritten = false;
    bool finished = false;
    bool fileEnded = false; // the trailer was written and the file closed without an error
    // What the caller asks about, copied at create: the codec contexts belong to the worker.
    int width = 0, height = 0;
    bool withAudio = false;
    MclAudioTarget audioTarget;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Item> queue;
    std::size_t queueItems = kQueueItems;
    std::thread worker;
    bool failed = false; // guarded by mutex, as error
    Error error;

    void setError(Error::Kind kind, const std::string& text) {
        std::lock_guard lock(mutex);
        if (!failed) {
            failed = true;
            error = Error{kind, kind == Error::Kind::Write ? QString::fromStdString(path) : QString(),
                          QString::fromStdString(kind == Error::Kind::Write ? text : Making(path, text))};
        }
        changed.notify_all();
    }
    ~Impl() {
        if (output)
            output->pb = nullptr; // the file's own context, closed by `file`
    }

    std::string writeFailed(int rc) const {
        if (file && file->diskFull())
            return "磁盘已满，无法写入“" + path + "”";
        return "无法写入输出文件“" + path + "”：" + AvError(rc);
    }
    bool hasFailed() {
        std::lock_guard lock(mutex);
        return failed;
    }

    Result<void> openVideo(int width, int height);
    Result<void> openAudio();
    bool writePackets(AVCodecContext* ctx, AVStream* stream);
    bool encode(AVCodecContext* ctx, AVStream* stream, const AVFrame* in);
    // The frame of the picture; null after an error.
    AVFrame* convert(const MclPicture& picture);
    bool process(Item& item);
    void run();

    bool push(Item item) {
        std::unique_lock lock(mutex);
        if (failed || finished)
            return false;
        changed.wait(lock, [&] { return queue.size() < queueItems || failed; });
        if (failed)
            return false;
        queue.push_back(std::move(item));
        changed.notify_all();
        return true;
    }
};

namespace {

Error Failure(Error::Kind kind, const std::string& path, const std::string& text) {
    return Error{kind, {}, QString::fromStdString(Making(path, text))};
}

} // namespace

Result<void> MclEncoder::Impl::openVideo(int width, int height) {
    const AVCodec* codec = avcodec_find_encoder_by_name(format.videoCodec);
    if (!codec)
        return Failure(Error::Kind::Codec, path, std::string("FFmpeg 里没有视频编码器 ") + format.videoCodec);
    video.reset(avcodec_alloc_context3(codec));
    if (!video)
        return Failure(Error::Kind::Memory, path, AvError(AVERROR(ENOMEM)));
    AVCodecContext* c = video.get();
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{format.rateDen, format.rateNum};
    c->framerate = AVRational{format.rateNum, format.rateDen};
    c->gop_size = format.gop;
    c->thread_count = threads; // 0: one slice thread per core, as the ffmpeg program does
    // x264's own choice is one and a half frame threads per core, each holding frames (10 MB each at
    // 1080 lines); one per core is as fast here, where drawing the frames takes the cores too. At
    // 1080 lines one frame thread in all keeps a render's memory within bounds (20 MB less) and
    // still encodes faster than real time beside the drawing.
    if (std::strcmp(format.videoCodec, "libx264") == 0)
        c->thread_count =
            height >= 1080 ? 1 : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The pixels' shape, so that the frame shows 4:3 or 16:9 (for MPEG-2 the encoder writes the
    // display aspect this gives into the sequence header, which DVD authoring reads).
    if (format.display == MclDisplay::FourThree)
        av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den, 4LL * height, 3LL * width,
                  1 << 16);
    else if (format.display == MclDisplay::SixteenNine)
        av_reduce(&c->sample_aspect_ratio.num, &c->sample_aspect_ratio.den, 16LL * height, 9LL * width,
                  1 << 16);
    else
        c->sample_aspect_ratio = AVRational{1, 1};
    if (format.videoBitRate > 0) {
        c->bit_rate = format.videoBitRate;
        c->rc_max_rate = format.maxRate;
        c->rc_min_rate = format.minRate;
        c->rc_buffer_size = static_cast<int>(format.bufferSize);
    } else {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * 3;
    }
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (format.colourTags) {
        // What the converter writes: the BT.601 matrix, limited range, from sRGB pictures.
        c->colorspace = AVCOL_SPC_SMPTE170M;
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        c->color_range = AVCOL_RANGE_MPEG;
    }
    AVDictionary* opts = nullptr;
    int rc = 0;
    if (format.scanOffset)
        rc = av_dict_set(&opts, "scan_offset", "1", 0);
    if (rc >= 0 && *format.videoOptions)
        rc = av_dict_parse_string(&opts, format.videoOptions, "=", ":", 0);
    if (rc >= 0)
        rc = avcodec_open2(c, codec, &opts);
    av_dict_free(&opts);
    if (rc < 0)
        return Failure(Error::Kind::Codec, path, "无法打开视频编码器：" + AvError(rc));
    videoStream = avformat_new_stream(output.get(), nullptr);
    if (!videoStream || avcodec_parameters_from_context(videoStream->codecpar, c) < 0)
        return Failure(Error::Kind::Codec, path, "无法添加视频流");
    videoStream->time_base = c->time_base;
    videoStream->avg_frame_rate = c->framerate;
    videoStream->sample_aspect_ratio = c->sample_aspect_ratio;
    // The MPEG muxers size their buffers from the encoder's VBV properties.
    for (int i = 0; i < c->nb_coded_side_data; ++i) {
        const AVPacketSideData& sd = c->coded_side_data[i];
        uint8_t* dst = av_stream_new_side_data(videoStream, sd.type, sd.size);
        if (!dst)
            return Failure(Error::Kind::Memory, path, AvError(AVERROR(ENOMEM)));
        std::memcpy(dst, sd.data, sd.size);
    }
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return Failure(Error::Kind::Memory, path, AvError(AVERROR(ENOMEM)));
    return {};
}

Result<void> MclEncoder::Impl::openAudio() {
    const AVCodec* codec = avcodec_find_encoder_by_name(format.audioCodec);
    if (!codec)
        return Failure(Error::Kind::Codec, path, std::string("FFmpeg 里没有音频编码器 ") + format.audioCodec);
    audio.reset(avcodec_alloc_context3(codec));
    if (!audio)
        return Failure(Error::Kind::Memory, path, AvError(AVERROR(ENOMEM)));
    AVCodecContext* c = audio.get();
    c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c->sample_rate = format.audioRate;
    av_channel_layout_default(&c->ch_layout, 2);
    c->bit_rate = format.audioBitRate;
    c->time_base = AVRational{1, format.audioRate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0)
        return Failure(Error::Kind::Codec, path, "无法打开音频编码器：" + AvError(rc));
    audioStream = avformat_new_stream(output.get(), nullptr);
    if (!audioStream || avcodec_parameters_from_context(audioStream->codecpar, c) < 0)
        return Failure(Error::Kind::Codec, path, "无法添加音频流");
    audioStream->time_base = c->time_base;
    return {};
}

bool MclEncoder::Impl::writePackets(AVCodecContext* ctx, AVStream* stream) {
    for (;;) {
        int rc = avcodec_receive_packet(ctx, packet.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            setError(Error::Kind::Codec, "编码出错：" + AvError(rc));
            return false;
        }
        av_packet_rescale_ts(packet.get(), ctx->time_base, stream->time_base);
        packet->stream_index = stream->index;
        const bool isVideo = stream == videoStream;
        rc = av_interleaved_write_frame(output.get(), packet.get());
        if (rc < 0) {
            setError(Error::Kind::Write, writeFailed(rc));
            return false;
        }
        ++packetsMuxed;
        if (isVideo)
            ++videoPacketsMuxed;
        // A full disk ends the file here, in the space kept for its end, so that it plays.
        file->keepSpaceFor(packetsMuxed);
        if (file->diskFull()) {
            setError(Error::Kind::Write, writeFailed(AVERROR(ENOSPC)));
            return false;
        }
    }
}

bool MclEncoder::Impl::encode(AVCodecContext* ctx, AVStream* stream, const AVFrame* in) {
    int rc = avcodec_send_frame(ctx, in);
    if (rc < 0 && rc != AVERROR_EOF) {
        setError(Error::Kind::Codec, "编码出错：" + AvError(rc));
        return false;
    }
    return writePackets(ctx, stream);
}

AVFrame* MclEncoder::Impl::convert(const MclPicture& picture) {
    if (picture.planes) {
        if (picture.width != frame->width || picture.height != frame->height) {
            setError(Error::Kind::Picture, "画面是按另一个尺寸转换的");
            return nullptr;
        }
        if (!MclFrameConverter::referConverted(picture, converted.get())) {
            setError(Error::Kind::Memory, AvError(AVERROR(ENOMEM)));
            return nullptr;
        }
        return converted.get();
    }
    if (av_frame_make_writable(frame.get()) < 0) {
        setError(Error::Kind::Memory, AvError(AVERROR(ENOMEM)));
        return nullptr;
    }
    if (!converter.convert(picture.picture, format.display, frame->width, frame->height, frame->data,
                           frame->linesize)) {
        setError(Error::Kind::Codec, "无法缩放画面");
        return nullptr;
    }
    return frame.get();
}

// One queued item; false once the encoder has failed.
bool MclEncoder::Impl::process(Item& item) {
    if (item.kind == Item::Picture) {
        if (item.pending.valid()) {
            try {
                item.picture = item.pending.get();
            } catch (const std::bad_alloc&) {
                setError(Error::Kind::Picture, "无法绘制画面：内存不足");
                return false;
            } catch (const std::exception& e) {
                setError(Error::Kind::Picture, std::string("无法绘制画面：") + e.what());
                return false;
            }
            item.pending = {};
        }
        if (item.picture.isNull()) {
            setError(Error::Kind::Picture, "无法绘制画面");
            return false;
        }
        AVFrame* in = convert(item.picture);
        bool ok = in != nullptr;
        for (int i = 0; ok && i < item.repeat; ++i) {
            in->pts = videoPts++;
            ok = encode(video.get(), videoStream, in);
        }
        return ok;
    }
    if (!audio)
        return true;
    item.audio->pts = audioPts;
    audioPts += item.audio->nb_samples;
    return encode(audio.get(), audioStream, item.audio.get());
}

void MclEncoder::Impl::run() {
    // An exception must not leave the thread (that ends the process): it becomes the
    // encoder's error, and the caller's next push or finish sees it.
    try {
        bool ok = true;
        for (;;) {
            Item item;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return !queue.empty(); });
                item = std::move(queue.front());
                queue.pop_front();
                changed.notify_all();
            }
            if (item.kind == Item::End)
                break;
            if (ok) // after a failure keep draining so the caller never waits on a dead worker
                ok = process(item);
        }
        // After a picture that could not be drawn the encoders still give out what they hold,
        // so the file keeps every picture before it.
        if (!ok) {
            std::lock_guard lock(mutex);
            ok = error.kind == Error::Kind::Picture;
        }
        if (ok && video)
            ok = encode(video.get(), videoStream, nullptr);
        if (ok && audio)
            encode(audio.get(), audioStream, nullptr);
    } catch (const std::bad_alloc&) {
        setError(Error::Kind::Memory, "编码出错：内存不足");
    } catch (const std::exception& e) {
        setError(Error::Kind::Codec, std::string("编码出错：") + e.what());
    } catch (...) {
        setError(Error::Kind::Codec, "编码出错");
    }
}

MclEncoder::MclEncoder() : d_(std::make_unique<Impl>()) {}

MclEncoder::~MclEncoder() {
    static_cast<void>(finish()); // a failure was the caller's to ask for
}

Result<std::unique_ptr<MclEncoder>> MclEncoder::create(const MclOutputFormat& format, const std::string& path,
                                                       int width, int height, bool withAudio, int threads) {
    std::unique_ptr<MclEncoder> e(new MclEncoder());
    Impl& d = *e->d_;
    d.format = format;
    d.path = path;
    d.threads = threads;
    d.queueItems = QueueItemsFor(width, height);
    if (!d.packet || !d.frame)
        return Failure(Error::Kind::Memory, path, AvError(AVERROR(ENOMEM)));
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, format.muxer, path.c_str());
    if (rc < 0 || !raw)
        return Failure(Error::Kind::Codec, path, std::string("FFmpeg 里没有封装格式 ") + format.muxer);
    d.output.reset(raw);
    if (Result<void> opened = d.openVideo(width, height); !opened)
        return opened.error();
    if (withAudio)
        if (Result<void> opened = d.openAudio(); !opened)
            return opened.error();
    const auto writeFailed = [&](int code) {
        return Error{Error::Kind::Write, QString::fromStdString(path),
                     QString::fromStdString(d.writeFailed(code))};
    };
    Result<std::unique_ptr<MclOutputFile>> file = MclOutputFile::open(path);
    if (!file)
        return file.error();
    d.file = std::move(*file);
    raw->pb = d.file->io();
    raw->max_delay = 700000; // 0.7 s, as the ffmpeg program
    AVDictionary* opts = nullptr;
    if (format.packetSize > 0 && rc >= 0)
        rc = av_dict_set_int(&opts, "packetsize", format.packetSize, 0);
    if (format.muxRate > 0 && rc >= 0)
        rc = av_dict_set_int(&opts, "muxrate", format.muxRate, 0);
    if (format.preloadMicros >= 0 && rc >= 0)
        rc = av_dict_set_int(&opts, "preload", format.preloadMicros, 0);
    if (*format.muxerOptions && rc >= 0)
        rc = av_dict_parse_string(&opts, format.muxerOptions, "=", ":", 0);
    if (rc >= 0)
        rc = avformat_write_header(raw, &opts);
    av_dict_free(&opts);
    if (rc < 0) {
        // No header, no file: the empty stub opened above would pass for an output.
        raw->pb = nullptr;
        d.file->close();
        std::remove(path.c_str());
        return writeFailed(rc);
    }
    d.headerWritten = true;
    d.width = d.video->width;
    d.height = d.video->height;
    if (const AVCodecContext* c = d.audio.get()) {
        d.withAudio = true;
        d.audioTarget.sampleRate = c->sample_rate;
        d.audioTarget.channels = c->ch_layout.nb_channels;
        d.audioTarget.sampleFormat = c->sample_fmt;
        d.audioTarget.frameSize = c->frame_size > 0 ? c->frame_size : 1152;
    }
    d.worker = std::thread([&d] { d.run(); });
    return e;
}

int MclEncoder::width() const {
    return d_->width;
}
int MclEncoder::height() const {
    return d_->height;
}
bool MclEncoder::hasAudio() const {
    return d_->withAudio;
}

MclAudioTarget MclEncoder::audioTarget() const {
    return d_->audioTarget;
}

bool MclEncoder::addPicture(MclPicture picture, int repeat) {
    Item item;
    item.kind = Item::Picture;
    item.picture = std::move(picture);
    item.repeat = repeat;
    return d_->push(std::move(item));
}

bool MclEncoder::addPendingPicture(std::shared_future<MclPicture> picture, int repeat) {
    Item item;
    item.kind = Item::Picture;
    item.pending = std::move(picture);
    item.repeat = repeat;
    return d_->push(std::move(item));
}

bool MclEncoder::addAudio(ff::FramePtr frame) {
    if (!frame)
        return !d_->hasFailed();
    Item item;
    item.kind = Item::Audio;
    item.audio = std::move(frame);
    return d_->push(std::move(item));
}

Result<void> MclEncoder::finish() {
    Impl& d = *d_;
    if (d.finished)
        return status();
    {
        std::lock_guard lock(d.mutex);
        d.finished = true;
        d.queue.push_back(Item{});
        d.changed.notify_all();
    }
    if (d.worker.joinable())
        d.worker.join();
    if (d.headerWritten) {
        // Written even after a failure: whatever reached the file stays playable. After a full
        // disk the space kept for it takes the end.
        const int trailer = av_write_trailer(d.output.get());
        if (trailer < 0)
            d.setError(Error::Kind::Write, d.writeFailed(trailer));
        d.output->pb = nullptr;
        const int closed = d.file->close();
        if (closed < 0)
            d.setError(Error::Kind::Write, d.writeFailed(closed));
        d.fileEnded = trailer >= 0 && closed >= 0;
    }
    return status();
}

bool MclEncoder::fileEnded() const {
    return d_->fileEnded;
}

std::int64_t MclEncoder::videoFramesMuxed() const {
    return d_->videoPacketsMuxed;
}

Result<void> MclEncoder::status() const {
    std::lock_guard lock(d_->mutex);
    if (!d_->failed)
        return {};
    return d_->error;
}

} // namespace lumivex
