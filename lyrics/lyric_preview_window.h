#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Lyric preview and placement. Its controls come with the feature.
class TForm12 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm12(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("预览歌词"), QSize(815, 390), parent, true) {}
};

} // namespace lumivex
