/*
 * Keeps the newest render log lines in memory and passes each change to a sink, if set.
 */
#include "render/progress_log.h"

namespace lumivex {

void ProgressLog::clear() {
    lines_.clear();
    if (sink_)
        sink_->logCleared();
}

void ProgressLog::append(const QString& line) {
    if (lines_.size() > kMaxLines - 1)
        lines_.removeFirst();
    lines_.append(line);
    if (sink_)
        sink_->logLine(line);
}

} // namespace lumivex
