#pragma once

#include "uikit/secondary_window.h"

class QPlainTextEdit;

namespace lumivex {

// Intro page: a read-only memo describing the program, shown once at start.
class TForm17 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm17(ShellContext& context, QWidget* parent = nullptr);

    static QString IntroText();

  private:
    QPlainTextEdit* suiMemo1;
};

} // namespace lumivex
