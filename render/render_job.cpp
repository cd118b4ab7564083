#include "render/render_job.h"

#include "model/job_host.h"
#include "model/project.h"
#include "render/audio_source.h"
#include "render/conversion_run.h"
#include "render/frame_source.h"
#include "render/lyric_overlay.h"
#include "render/render_format.h"
#include "render/render_session.h"

#include <cmath>

namespace lumivex {

RenderJob::RenderJob(Project& project, JobHost& host, RenderLogSink* sink)
    : session_(std::make_unique<RenderSession>(project, host, sink)) {}

RenderJob::~RenderJob() = default;

void RenderJob::requestStop() {
    session_->stopRequested = true;
}

bool RenderJob::closeRequested() const {
    return session_->closeRequested;
}

int AlbumFrameCount(const Project& p) {
    if (p.lengthMode == 0) {
        long long sum = 0;
        for (int row = 0; row < p.moban_suiListView.count(); ++row)
            sum += p.moban_suiListView.subItemInt(row, 4);
        return int(sum);
    }
    double seconds = 0;
    const TextTable& selection = p.form7.suiListView4;
    for (int row = 0; row < selection.count(); ++row)
        seconds += selection.subItem(row, 4).toDouble();
    // seconds / 0.04 in binary floating point lands just below whole numbers (205 s gives
    // 5124.99...); 25 frames a second is what is meant.
    return int(std::floor(seconds * 25.0 + 1e-9));
}

RenderJob::Result RenderJob::run(const QString& formatWord, const QString& chosenName) {
    RenderSession& s = *session_;
    Project& p = s.project;
    Result result;
    const std::optional<RenderFormat> format = RenderFormatFor(formatWord);
    if (!format) {
        result.error = QStringLiteral("Unknown output format %1").arg(formatWord);
        return result;
    }
    s.Edit6 = formatWord;
    p.outputFormat = formatWord;
    s.Edit2 = p.lengthMode == 0 ? QStringLiteral("m") : QStringLiteral("y");
    s.currentTemplate = 1;
    result.outputPath = RenderOutputPath(chosenName, *format);

    if (LoadTemplate(s)) {
        const int n = AlbumFrameCount(p);
        result.frames = n;
        s.ShockwaveFlash1.setFrameNum(s.ShockwaveFlash1.totalFrames());
        s.ShockwaveFlash1.setFrameNum(0);
        s.host.setProgressRange(0, n);
        s.host.setProgress(0);

        s.ListBox1.clear();
        s.ListBox2.clear();
        const QString frameFile = s.frameFile();
        for (int i = 0; i < n; ++i)
            s.ListBox1.append(frameFile);
        FillAudioList(s);

        if (!p.form7.suiListView2.isEmpty() && !p.form8.suiListView2.isEmpty()) {
            p.currentSongIndex = 0;
            PrepareLyric(s);
        }

        s.edVideoOut = s.edAudioOut = result.outputPath;
        if (CaptureFrame(s, true)) {
            s.Edit1 = s.Edit5 = s.Edit7 = QStringLiteral("-1");
            s.Edit8 = QStringLiteral("0");
            s.LRC_text.clear();
            s.timer1Enabled = true;
            RunConversion(s);
        }
    }
    s.timer1Enabled = false;
    result.error = s.error;
    return result;
}

} // namespace lumivex
