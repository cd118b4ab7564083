#pragma once

#include "model/user_dialogs.h"
#include "support/message_recorder.h"

namespace lumivex::test {

// Records every dialog a window asks for and answers it without a person.
class RecordingDialogs : public UserDialogs, public MessageRecorder {
  public:
    QStringList openAnswer;
    QString openCaption, openFilter; // of the last open dialog
    QString saveAnswer;
    QString saveCaption, saveFilter; // of the last save dialog
    int openCalls = 0, saveCalls = 0;

    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override {
        return record(caption, text, buttons);
    }
    QStringList getOpenFileNames(const QString& caption, const QString& filter) override {
        ++openCalls;
        openCaption = caption;
        openFilter = filter;
        return openAnswer;
    }
    QString getSaveFileName(const QString& caption, const QString& filter) override {
        ++saveCalls;
        saveCaption = caption;
        saveFilter = filter;
        return saveAnswer;
    }
};

} // namespace lumivex::test
