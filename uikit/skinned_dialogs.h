#pragma once

#include "model/user_dialogs.h"

#include <functional>

class QWidget;

namespace lumivex {

struct ShellContext;

// The program's dialogs: the skinned message box and the platform's file dialogs.
class SkinnedDialogs : public UserDialogs {
  public:
    // `context` is bound later (it holds this object), see setContext.
    void setContext(ShellContext* context) { context_ = context; }
    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override;
    QStringList getOpenFileNames(const QString& caption, const QString& filter) override;
    QString getSaveFileName(const QString& caption, const QString& filter) override;

  private:
    ShellContext* context_ = nullptr;
};

} // namespace lumivex
