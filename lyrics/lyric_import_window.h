#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Lyric import progress. Its controls come with the feature.
class TForm11 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm11(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("LRC 歌词"), QSize(545, 227), parent) {}
};

} // namespace lumivex
