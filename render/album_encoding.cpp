#include "render/album_encoding.h"

#include "model/project.h"
#include "platform/mcl.h"
#include "render/audio_source.h"
#include "render/frame_source.h"
#include "render/render_format.h"
#include "render/render_session.h"

namespace lumivex {

namespace {

// Both sources of the conversion: the index-th entry of their list, or finished. A frame list
// entry is answered with the picture captured for it (in memory, or still being drawn) when
// there is one, so the frame file is only read when the capture went to the file.
void AnswerSource(const RenderSession& s, MclList list, MclSource* source, int index) {
    std::string name;
    if (!list || !MclListGetName(list, index, name))
        MclSourceFinished(source);
    else if (list != s.videoList.get())
        MclSourceSetFile(source, name);
    else if (s.framePending.valid())
        MclSourceSetPendingPicture(source, s.framePending);
    else if (!s.framePicture.isNull())
        MclSourceSetPicture(source, s.framePicture);
    else
        MclSourceSetFile(source, name);
}

// The kind of a conversion error from its code: the codes are how the conversion layer's
// interface says it (MclErrorCode), and a source code covers any fault of the input.
Error::Kind KindOfMclError(int code) {
    switch (code) {
    case kMclErrorOutput:
        return Error::Kind::Write;
    case kMclErrorPicture:
        return Error::Kind::Picture;
    case kMclErrorAudio:
        return Error::Kind::Audio;
    case kMclErrorEncoder:
        return Error::Kind::Codec;
    default:
        return Error::Kind::Read;
    }
}

} // namespace

void LogProgress(RenderSession& s, int status, std::int64_t first, std::int64_t second) {
    if (status == kMclStatusFrame || status == kMclStatusProcessingTime)
        s.framesWritten = first;
    switch (status) {
    case kMclStatusProcessingTime:
        s.log(QStringLiteral("Processing time: ") +
              QString::fromStdString(MclMakeTimeStr(MclGetElapsedTime(s.conversion.get()))));
        break;
    case kMclStatusPreparing:
        s.log(QStringLiteral("Preparing conversion..."));
        break;
    case kMclStatusReducingColors:
        s.log(QStringLiteral("Reducing colors, done frames: ") + QString::number(first));
        break;
    case kMclStatusFrame:
        s.log(QStringLiteral("Frame: %1, Sample: %2, Time Left: %3")
                  .arg(first)
                  .arg(second)
                  .arg(QString::fromStdString(MclMakeTimeStr(
                      MclGetRemainingTime(s.conversion.get(), s.totalFrames, s.totalSamples)))));
        break;
    default:
        s.log(QStringLiteral("Unrecognized status code"));
    }
}

void EncodeAlbum(RenderSession& s) {
    s.lstProgress.clear();
    const QString videoOut = s.edVideoOut, audioOut = s.edAudioOut;

    s.conversion.reset(MclCreate());
    const MclHandle h = s.conversion.get();
    MclAssignVideoSource(h,
                         [&s](MclSource* src, int index) { AnswerSource(s, s.videoList.get(), src, index); });
    MclAssignVideoFunc(h, [&s](MclHandle, const QImage&, int) { RunFrameFunction(s); });
    MclAssignAudioSource(h,
                         [&s](MclSource* src, int index) { AnswerSource(s, s.audioList.get(), src, index); });
    MclAssignAudioFunc(h, [](MclHandle, int, std::int64_t) {});
    MclAssignProgress(
        h, [&s](MclHandle, int status, std::int64_t a, std::int64_t b) { LogProgress(s, status, a, b); });
    MclAssignError(h, [&s](MclHandle handle, int code, int* answer) {
        *answer = kMclAnswerSkip;
        const QString text = QString::fromStdString(MclGetErrorStr(handle));
        if (!s.error)
            s.error = Error{KindOfMclError(code), {}, text};
        s.log(text);
    });

    s.videoList.reset(MclListCreate());
    s.audioList.reset(MclListCreate());
    for (const QString& line : std::as_const(s.ListBox1))
        MclListAdd(s.videoList.get(), line.toStdString());
    for (const QString& line : std::as_const(s.ListBox2))
        MclListAdd(s.audioList.get(), line.toStdString());

    s.totalFrames = MclListGetFrameCount(s.videoList.get());
    s.totalSamples = MclListGetSampleCount(s.audioList.get());
    s.log(QStringLiteral("Total frames:  ") + QString::number(s.totalFrames));
    s.log(QStringLiteral("Total samples: ") + QString::number(s.totalSamples));

    // Both standards get their preset: a disc without one would not be a valid NTSC disc.
    MclSetOutputFormat(h, s.output);
    MclVideoSetKeepDuration(h, true);
    // The frames are drawn (on workers, or on this thread) beside the encoder's thread, so the
    // cores are busy: slice threads would only add hand-overs (docs/performance.md). One
    // thread for every drawing setting keeps their outputs the same.
    MclVideoSetEncoderThreads(h, 1);
    MclVideoSetFileName(h, videoOut.toStdString());
    MclAudioSetFileName(h, audioOut.toStdString());

    if (s.totalFrames > 0 || s.totalSamples > 0) {
        s.log(QStringLiteral("Starting conversion..."));
        if (s.drawThreads > 0) {
            s.drawers = std::make_unique<FrameDrawers>(s.drawThreads);
            // The first entry, captured before the conversion, has the control's size and so
            // sets the frame.
            const QSize first = s.ShockwaveFlash1.size();
            s.frameTarget = MclFrameTargetFor(h, first.width(), first.height());
        }
        MclConvert(h);
        s.outputEnded = MclGetOutputEnded(h);
        s.framePending = {};
        s.drawers.reset(); // every order was drawn and encoded
        MoviePlayer::releaseSharedMovies();
        if (const int code = MclGetError(h); code != kMclErrorNone) {
            const QString text = QString::fromStdString(MclGetErrorStr(h));
            if (!s.error)
                s.error = Error{KindOfMclError(code), {}, text};
            s.log(text);
        }
        s.log(QStringLiteral("Conversion ended."));
    } else {
        s.log(QStringLiteral("Nothing to convert."));
    }

    s.videoList.reset();
    s.audioList.reset();
    s.conversion.reset();
}

} // namespace lumivex
