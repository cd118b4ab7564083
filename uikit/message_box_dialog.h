#pragma once

#include "uikit/secondary_window.h"

#include <QStringList>

class QLabel;
class QPushButton;

namespace lumivex {

// The skinned modal message box: the caller sets caption, text and one or two button captions;
// button 1 returns 1, button 2 returns 2. Closing it with the title bar counts as the last button.
class MessageBoxDialog : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit MessageBoxDialog(ShellContext& context, QWidget* parent = nullptr);

    void setMessage(const QString& caption, const QString& text, const QStringList& buttons);
    int ask(const QString& caption, const QString& text, const QStringList& buttons);

  private:
    QLabel* text_;
    QPushButton* button1_;
    QPushButton* button2_;
    int buttonCount_ = 1;
};

} // namespace lumivex
