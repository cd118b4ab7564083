/*
 * Carries the stop logic shared by the steps of a render: log() yields through processEvents(),
 * where a stop ends the conversion, while fail() keeps the first error and aborts without
 * yielding.
 */
#include "render/render_session.h"

#include "model/job_host.h"
#include "model/project.h"
#include "storage/paths.h"

namespace lumivex {

RenderSession::RenderSession(Project& p, JobHost& h, RenderLogSink* sink)
    : project(p), host(h), lstProgress(sink) {}

QString RenderSession::frameFile() const {
    return DataPath(project, QString::fromLatin1(rel::kFrameFile));
}

void RenderSession::log(const QString& line) {
    lstProgress.append(line);
    processEvents();
}

void RenderSession::fail(Error e) {
    lstProgress.append(e.detail);
    if (!error)
        error = std::move(e);
    abort();
}

void RenderSession::processEvents() {
    host.yield();
    // With 100 files this fires once Edit5 reaches 99; clearing timer1Enabled keeps it from firing
    // again.
    if (timer1Enabled && (Edit2 == QLatin1String("m") || Edit2 == QLatin1String("y")) &&
        Edit5.toInt() >= ListBox1.size() - 1) {
        timer1Enabled = false;
        abort();
        closeRequested = true;
    }
    // Tested after the yield, so a request raised during it is served in this same call.
    if (stopRequested) {
        stopRequested = false;
        stopped = true;
        abort();
        closeRequested = true;
    }
}

void RenderSession::abort() {
    if (conversion)
        MclAbort(conversion.get());
}

bool RenderSession::lyricsInUse() const {
    return !project.form7.suiListView2.isEmpty() && !project.form8.suiListView2.isEmpty();
}

} // namespace lumivex
