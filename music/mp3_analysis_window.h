#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// MP3 analysis progress. Its controls come with the feature.
class TForm10 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm10(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("导入音乐"), QSize(545, 227), parent) {}
};

} // namespace lumivex
