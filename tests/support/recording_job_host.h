#pragma once

#include "model/job_host.h"
#include "support/message_recorder.h"

namespace lumivex::test {

// Records every message and progress call; answers messages with `answer`
// (default: button 1).
class RecordingJobHost : public JobHost, public MessageRecorder {
  public:
    int minimum = 0, maximum = 0, yields = 0;

    void setProgressRange(int min, int max) override {
        minimum = min;
        maximum = max;
    }
    void setProgress(int position) override { position_ = position; }
    void yield() override { ++yields; }
    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override {
        return record(caption, text, buttons);
    }
};

} // namespace lumivex::test
