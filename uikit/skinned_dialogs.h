#pragma once

#include "model/user_dialogs.h"

#include <functional>
#include <memory>

class QFileDialog;
class QWidget;

namespace lumivex {

struct ShellContext;

// The program's dialogs: the skinned message box and the file dialogs.
class SkinnedDialogs : public UserDialogs {
  public:
    // `context` is bound later (it holds this object), see setContext.
    void setContext(ShellContext* context) { context_ = context; }
    int showMessage(const QString& caption, const QString& text, const QStringList& buttons) override;
    QStringList getOpenFileNames(const QString& caption, const QString& filter) override;
    QString getSaveFileName(const QString& caption, const QString& filter) override;

    // The file dialog both of the above run: Qt's own (not the desktop's), light and readable under
    // the program's dark sheet, the filter shown by its description alone and matched in any
    // letter case.
    enum class FileMode { Open, Save };
    static std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& caption,
                                                       const QString& filter, FileMode mode);

  private:
    ShellContext* context_ = nullptr;
};

} // namespace lumivex
