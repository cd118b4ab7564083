/*
 * Pairs each FFmpeg object with the release call that fits the way it was made, so that the owning
 * pointers can free it on every return path.
 */
#include "platform/ffmpeg_ptr.h"

#include "platform/system_error_text.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace lumivex::ff {

void CodecContextDeleter::operator()(AVCodecContext* p) const {
    // The call also nulls the pointer it is given, but that is only this function's copy.
    avcodec_free_context(&p);
}
void InputContextDeleter::operator()(AVFormatContext* p) const {
    avformat_close_input(&p);
}
void OutputContextDeleter::operator()(AVFormatContext* p) const {
    // The file has to be closed first, since avformat_free_context does not do it; formats with
    // AVFMT_NOFILE have no pb of ours to close.
    if (p->pb && !(p->oformat->flags & AVFMT_NOFILE))
        avio_closep(&p->pb);
    avformat_free_context(p);
}
void FrameDeleter::operator()(AVFrame* p) const {
    av_frame_free(&p);
}
void PacketDeleter::operator()(AVPacket* p) const {
    av_packet_free(&p);
}
void SwsDeleter::operator()(SwsContext* p) const {
    sws_freeContext(p);
}
void SwrDeleter::operator()(SwrContext* p) const {
    swr_free(&p);
}
void AudioFifoDeleter::operator()(AVAudioFifo* p) const {
    av_audio_fifo_free(p);
}

std::string AvError(int code) {
    return AvErrorText(code).toStdString();
}

} // namespace lumivex::ff
