/*
 * Runs one conversion from the session's prepared file lists to its output files. RunConversion()
 * creates the handle, registers callbacks that answer sources, draw frames and report progress,
 * fills the lists, sets the format and converts. The session carries the state between these
 * callbacks, and the handles in it are valid just during the call. A failure is left in the
 * session's error text instead of being returned.
 */
#include "render/conversion_run.h"

#include "model/project.h"
#include "platform/mcl.h"
#include "render/audio_source.h"
#include "render/frame_source.h"
#include "render/render_format.h"
#include "render/render_session.h"

namespace lumivex {

void LogProgress(RenderSession& s, int status, std::int64_t first, std::int64_t second) {
    // For these two statuses the first number is the count of written frames; while colors are
    // reduced it counts something else and must not overwrite it.
    if (status == kMclStatusFrame || status == kMclStatusProcessingTime)
        s.framesWritten = first;
    switch (status) {
    case kMclStatusProcessingTime:
        s.log(QStringLiteral("Processing time: ") +
              QString::fromStdString(MclMakeTimeStr(MclGetElapsedTime(s.conversion))));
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
                  .arg(QString::fromStdString(
                      MclMakeTimeStr(MclGetRemainingTime(s.conversion, s.totalFrames, s.totalSamples)))));
        break;
    default:
        s.log(QStringLiteral("Unrecognized status code"));
    }
}

void RunConversion(RenderSession& s) {
    s.lstProgress.clear();
    const QString videoOut = s.edVideoOut, audioOut = s.edAudioOut;

    s.conversion = MclCreate();
    // The callbacks hold the session by reference, which works because the handle is freed before
    // this function returns.
    MclAssignVideoSource(s.conversion, [&s](MclSource* src, int index) { AnswerVideoSource(s, src, index); });
    MclAssignVideoFunc(s.conversion, [&s](MclHandle, const QImage&, int) { RunFrameFunction(s); });
    MclAssignAudioSource(s.conversion, [&s](MclSource* src, int index) { AnswerAudioSource(s, src, index); });
    MclAssignAudioFunc(s.conversion, [](MclHandle, int, std::int64_t) {});
    MclAssignProgress(s.conversion, [&s](MclHandle, int status, std::int64_t a, std::int64_t b) {
        LogProgress(s, status, a, b);
    });
    MclAssignError(s.conversion, [&s](MclHandle h, int, int* answer) {
        *answer = 2;
        const QString text = QString::fromStdString(MclGetErrorStr(h));
        // The first error text is kept as the cause; later ones just reach the log.
        if (s.error.isEmpty())
            s.error = text;
        s.log(text);
    });

    s.videoList = MclListCreate();
    s.audioList = MclListCreate();
    for (const QString& line : std::as_const(s.ListBox1))
        MclListAdd(s.videoList, line.toStdString());
    for (const QString& line : std::as_const(s.ListBox2))
        MclListAdd(s.audioList, line.toStdString());

    // Kept in the session because LogProgress() needs both totals for the time left.
    s.totalFrames = MclListGetFrameCount(s.videoList);
    s.totalSamples = MclListGetSampleCount(s.audioList);
    s.log(QStringLiteral("Total frames:  ") + QString::number(s.totalFrames));
    s.log(QStringLiteral("Total samples: ") + QString::number(s.totalSamples));

    // Both standards get their preset: a disc without one would not be a valid NTSC disc.
    const std::optional<RenderFormat> format = RenderFormatFor(s.project.outputFormat);
    // MP4 takes its standard and line count from the session, the other presets take the project's
    // TV standard. An unknown format or a negative preset sets none.
    if (format && format->preset == kMclPresetMp4)
        MclSetFormatPreset(s.conversion, format->preset, s.outputStandard, s.outputLines);
    else if (format && format->preset >= 0)
        MclSetFormatPreset(s.conversion, format->preset,
                           s.project.tvStandard == QLatin1String("NTSC") ? kMclStandardNtsc
                                                                         : kMclStandardPal);
    MclVideoSetKeepDuration(s.conversion, true);
    MclVideoSetFileName(s.conversion, videoOut.toStdString());
    MclAudioSetFileName(s.conversion, audioOut.toStdString());

    // Frames or samples alone are enough to convert.
    if (s.totalFrames > 0 || s.totalSamples > 0) {
        s.log(QStringLiteral("Starting conversion..."));
        if (s.drawThreads > 0)
            s.drawers = std::make_unique<FrameDrawers>(s.drawThreads);
        MclConvert(s.conversion);
        // The last pending picture is let go before the workers that draw such pictures are
        // destroyed.
        s.framePending = {};
        s.drawers.reset(); // every order was drawn and encoded
        // Asked while the handle still exists; an error already kept by the callback is not
        // replaced.
        if (MclGetError(s.conversion) != 0) {
            const QString text = QString::fromStdString(MclGetErrorStr(s.conversion));
            if (s.error.isEmpty())
                s.error = text;
            s.log(text);
        }
        s.log(QStringLiteral("Conversion ended."));
    } else {
        s.log(QStringLiteral("Nothing to convert."));
    }

    MclListFree(s.videoList);
    MclListFree(s.audioList);
    MclFree(s.conversion);
    // The session lives on after this call, so it must not keep freed handles.
    s.videoList = s.audioList = nullptr;
    s.conversion = nullptr;
}

} // namespace lumivex
