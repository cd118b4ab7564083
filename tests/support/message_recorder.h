#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace lumivex::test {

// Records every message box a job or a window asks for and answers it without a person: the
// part the recording job host and the recording dialogs share.
class MessageRecorder {
  public:
    struct Message {
        QString caption, text;
        QStringList buttons;
    };
    QVector<Message> messages;
    std::function<int(const Message&)> answer; // default: button 1

  protected:
    int record(const QString& caption, const QString& text, const QStringList& buttons) {
        messages.append({caption, text, buttons});
        return answer ? answer(messages.back()) : 1;
    }
};

} // namespace lumivex::test
