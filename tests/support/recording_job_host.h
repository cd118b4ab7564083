#pragma once

#include "model/job_host.h"

#include <QVector>
#include <functional>

namespace lumivex::test {

// Records every message and progress call; answers messages with `answer`
// (default: button 1).
class RecordingJobHost : public JobHost {
  public:
    struct Message {
        QString caption, text;
        QStringList buttons;
    };
    QVector<Message> messages;
    int minimum = 0, maximum = 0, yields = 0;
    std::function<int(const Message&)> answer;

    void setProgressRange(int min, int max) override {
        minimum = min;
        maximum = max;
    }
    void setProgress(int position) override { position_ = position; }
    void yield() override { ++yields; }
    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override {
        messages.append({caption, text, buttons});
        return answer ? answer(messages.back()) : 1;
    }
};

} // namespace lumivex::test
