#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

// Whoever shows the render's log lines (the render window's list, a terminal).
class RenderLogSink {
  public:
    virtual ~RenderLogSink() = default;
    virtual void logLine(const QString& line) = 0;
    // The log was cleared at the start of a run.
    virtual void logCleared() {}
    // The album is written and its disc image is being made (the bar starts again).
    virtual void authoringStarted(const QString& format) { static_cast<void>(format); }
};

// The render's progress log: at most kMaxLines lines, the oldest dropped first.
class ProgressLog {
  public:
    static constexpr int kMaxLines = 32000;

    explicit ProgressLog(RenderLogSink* sink = nullptr) : sink_(sink) {}
    void setSink(RenderLogSink* sink) { sink_ = sink; }
    RenderLogSink* sink() const { return sink_; }

    void clear();
    void append(const QString& line);
    const QStringList& lines() const { return lines_; }

  private:
    RenderLogSink* sink_;
    QStringList lines_;
};

} // namespace lumivex
