#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Lyric list. Its controls come with the feature.
class TForm8 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm8(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("导入歌词"), QSize(825, 530), parent) {}
};

} // namespace lumivex
