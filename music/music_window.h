#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Music list and music preview. Its controls come with the feature.
class TForm7 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm7(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("导入音乐"), QSize(840, 525), parent) {}
};

} // namespace lumivex
