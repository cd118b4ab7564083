#pragma once

// Media conversion layer: turns still pictures (one output frame each) and songs into one
// MPEG file (VCD, SVCD or DVD preset) or, without a preset, one AVI file (MPEG-4 part 2 + MP3).
//
// Use, in this order:
//   MclHandle h = MclCreate();
//   MclAssignVideoSource(h, ...); MclAssignVideoFunc(h, ...); MclAssignAudioSource(h, ...);
//   MclAssignAudioFunc(h, ...); MclAssignProgress(h, ...); MclAssignError(h, ...);
//   MclList video = MclListCreate(), audio = MclListCreate(); MclListAdd(video, path) ...;
//   MclSetFormatPreset(h, kMclPresetDvd, kMclStandardPal);   // leave out for AVI
//   MclVideoSetKeepDuration(h, true); MclVideoSetFileName(h, out); MclAudioSetFileName(h, out);
//   MclConvert(h);                      // blocks; every callback runs on this thread
//   MclGetError(h), MclGetErrorStr(h);  // 0 / "" when all went well
//   MclListFree(video); MclListFree(audio); MclFree(h);
//
// During MclConvert, for output entry k = 0, 1, 2 ...:
//   1. the video source is asked for entry k (it answers MclSourceSetFile, MclSourceSetPicture or
//      MclSourceFinished);
//   2. a picture file is read (any picture QImage reads: BMP, PNG, JPEG ...); a picture handed
//      over in memory is taken as it is, without touching the disk;
//   3. the video function is called with the picture and k. It may overwrite the picture file:
//      the file is read again only for entry k + 1.
// The songs are asked from the audio source one after another (entry 0 when the conversion
// starts, each next entry when the previous song has been read), decoded, resampled to the output rate and
// joined without gaps. When the songs end before the pictures the rest is silent; with keep-duration on (the
// normal case) the output lasts exactly as long as the pictures (0.04 s each). A preset output always has an
// audio stream; an AVI without songs has none.
//
// Presets: 4:3 display. A picture whose shape is a TV stage (352x288, 720x576, 352x240, 720x480
// or a multiple) fills the frame; any other shape is letterboxed or pillarboxed, never stretched.
// NTSC repeats pictures (chosen by time) to 29.97 frames a second. MP4 has square pixels, 720 or
// 1080 lines and the first picture's proportions (MclOutputFrameSize); a picture of that size is
// taken as it is, another shape is boxed. AVI keeps the first picture's size (rounded down to
// even), 25 frames a second.
//
// MclAbort (from a callback, or from another thread) ends the conversion after the current
// entry: everything so far is encoded and the file is finished, so an aborted file plays to its
// end. Encoding runs on worker threads behind a short queue; callbacks never leave this thread.

#include "platform/mcl_presets.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace lumivex {

// A picture for the encoder: as drawn, or already converted into the conversion's output frame
// (MclFrameTargetFor, MclFrameConverter::convertForEncoder) on the thread that drew it, while its
// pixels are still in that core's cache (docs/performance.md). The planes are the Y, U and V
// planes of a 4:2:0 frame, rows packed; the encoder's frame refers to them without a copy of ours.
// FFmpeg's MPEG encoders still copy them into pictures of their own (wider rows, with edges).
struct MclPicture {
    MclPicture() = default;
    MclPicture(QImage drawn) : picture(std::move(drawn)) {} // implicit: a picture as drawn
    QImage picture;
    std::shared_ptr<const std::uint8_t[]> planes; // width x height, then twice (width/2) x (height/2)
    int width = 0, height = 0;                    // the frame's, with planes
    QSize drawn;                                  // the size of the picture the planes were converted from
    bool isNull() const { return picture.isNull() && !planes; }
};

// The output frame of a conversion and how it shows (4:3, 16:9 or square pixels).
struct MclFrameTarget {
    int width = 0, height = 0;
    MclDisplay display = MclDisplay::Square;
    bool isValid() const { return width > 0 && height > 0; }
};

struct MclConversion;
struct MclFileList;
struct MclSource;

using MclHandle = MclConversion*; // nullptr = none
using MclList = MclFileList*;

// Presets (second argument of MclSetFormatPreset) and TV standards (third argument).
inline constexpr int kMclPresetVcd = 0;
inline constexpr int kMclPresetSvcd = 1;
inline constexpr int kMclPresetDvd = 2;
inline constexpr int kMclPresetMp4 = 3; // H.264 High + AAC 48 kHz, index first, square pixels
inline constexpr int kMclStandardPal = 0;
inline constexpr int kMclStandardNtsc = 1;

// Progress statuses.
inline constexpr int kMclStatusProcessingTime = 0; // conversion finished; elapsed time is final
inline constexpr int kMclStatusPreparing = 1;      // conversion starts
inline constexpr int kMclStatusReducingColors = 2; // palette outputs only; never sent for MPEG/AVI
inline constexpr int kMclStatusFrame = 3;          // (entries done, output audio samples done)

// Error codes (MclGetError) and answers of the error callback.
inline constexpr int kMclErrorNone = 0;
inline constexpr int kMclErrorOutput = 1;  // the output file cannot be written; always ends
inline constexpr int kMclErrorPicture = 2; // a picture file cannot be read
inline constexpr int kMclErrorAudio = 3;   // a song cannot be read or decoded
inline constexpr int kMclErrorEncoder = 4; // an encoder failed; always ends
inline constexpr int kMclErrorSource = 5;  // bad preset or arguments
// The error callback receives *answer == kMclAnswerStop. Storing kMclAnswerSkip goes on without
// the item: a missing picture repeats the previous picture (black before the first), a damaged
// song is left out from the fault on. Any other answer ends the conversion (file finished).
inline constexpr int kMclAnswerStop = 0;
inline constexpr int kMclAnswerSkip = 2;

// Source callback: answer with MclSourceSetFile(source, path) or MclSourceFinished(source).
using MclSourceFunc = std::function<void(MclSource* source, int index)>;
// Called once per video entry after its picture was read (picture is the decoded file).
using MclVideoFunc = std::function<void(MclHandle handle, const QImage& picture, int frame)>;
// Called when a song is opened: (handle, song index, samples of the song in its own rate).
using MclAudioFunc = std::function<void(MclHandle handle, int song, std::int64_t samples)>;
using MclProgressFunc =
    std::function<void(MclHandle handle, int status, std::int64_t first, std::int64_t second)>;
// (handle, error code, answer): see kMclAnswer*. MclGetErrorStr(handle) holds the text.
using MclErrorFunc = std::function<void(MclHandle handle, int code, int* answer)>;

MclHandle MclCreate();
void MclFree(MclHandle handle);

void MclAssignVideoSource(MclHandle handle, MclSourceFunc func);
void MclAssignVideoFunc(MclHandle handle, MclVideoFunc func);
void MclAssignAudioSource(MclHandle handle, MclSourceFunc func);
void MclAssignAudioFunc(MclHandle handle, MclAudioFunc func);
void MclAssignProgress(MclHandle handle, MclProgressFunc func);
void MclAssignError(MclHandle handle, MclErrorFunc func);

MclList MclListCreate();
void MclListAdd(MclList list, const std::string& path);
void MclListFree(MclList list);

// Owners of a handle and a list: MclFree / MclListFree when they go.
struct MclHandleDeleter {
    void operator()(MclConversion* handle) const { MclFree(handle); }
};
struct MclListDeleter {
    void operator()(MclFileList* list) const { MclListFree(list); }
};
using MclHandlePtr = std::unique_ptr<MclConversion, MclHandleDeleter>;
using MclListPtr = std::unique_ptr<MclFileList, MclListDeleter>;
// Video frames of the list: one per entry.
std::int64_t MclListGetFrameCount(MclList list);
// Audio samples of all entries, each in its own sample rate (unreadable files count 0).
std::int64_t MclListGetSampleCount(MclList list);
// The index-th path; false when the list has no such entry.
bool MclListGetName(MclList list, int index, std::string& name);

// preset kMclPreset*, standard kMclStandard*; lines 720 or 1080 for MP4 (0: 720). False (and no
// preset) for other values.
bool MclSetFormatPreset(MclHandle handle, int preset, int standard, int lines = 0);
// Any output settings in place of a preset (a preset for an album's shape, a sized AVI).
void MclSetOutputFormat(MclHandle handle, const MclOutputFormat& format);
// On: the output lasts as long as the pictures. Off: the last picture stays until the songs end.
void MclVideoSetKeepDuration(MclHandle handle, bool keep);
// Threads of the MPEG-1, MPEG-2 and MPEG-4 video encoders: 0 (the default) one slice thread per
// core, as the ffmpeg program does. A caller that keeps the cores busy itself (drawing frames
// ahead) asks for 1. libx264 keeps its own choice.
void MclVideoSetEncoderThreads(MclHandle handle, int threads);
// The output file. Both names are the same file; the video name wins when they differ.
void MclVideoSetFileName(MclHandle handle, const std::string& path);
void MclAudioSetFileName(MclHandle handle, const std::string& path);

// Blocks until done or aborted; returns MclGetError(handle).
int MclConvert(MclHandle handle);
void MclAbort(MclHandle handle);
int MclGetError(MclHandle handle);
std::string MclGetErrorStr(MclHandle handle);
// After MclConvert: the output file was ended (its index written) and plays, also when an error
// (a full disk) ended the conversion early. False when there is no such file.
bool MclGetOutputEnded(MclHandle handle);

void MclSourceSetFile(MclSource* source, const std::string& path);
// The entry's picture itself, already in memory (any QImage format; RGB32 or ARGB32 is fastest).
void MclSourceSetPicture(MclSource* source, QImage picture);
// A picture still being drawn on another thread: the encoder waits for it in its turn, so the
// caller may draw ahead on other cores (as far as the encoder's short queue lets it). The video
// function gets a null picture for such an entry. A null result ends the conversion.
void MclSourceSetPendingPicture(MclSource* source, std::shared_future<MclPicture> picture);
// The frame the conversion makes when its first picture is width x height (the preset's frame,
// or for AVI the picture's own size), for pictures converted before they are handed over.
MclFrameTarget MclFrameTargetFor(MclHandle handle, int width, int height);
void MclSourceFinished(MclSource* source);

// Seconds since MclConvert started (final value after it returned).
double MclGetElapsedTime(MclHandle handle);
// Estimate from the entries done (or output samples when there are no frames).
double MclGetRemainingTime(MclHandle handle, std::int64_t totalFrames, std::int64_t totalSamples);
// "HH:MM:SS" (at most 15 characters).
std::string MclMakeTimeStr(double seconds);

} // namespace lumivex
