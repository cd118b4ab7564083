#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Rendering window. Its controls come with the feature.
class TfrmMain : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("正在制作"), QSize(640, 300), parent) {}
};

} // namespace lumivex
