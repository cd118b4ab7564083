#pragma once

#include "settings/system_settings.h"
#include "uikit/secondary_window.h"

#include <array>

class QLabel;
class QSlider;

namespace lumivex {

// System settings: three vertical two-position track bars (quality, TV standard, length mode).
// The bars start at position 0, as the settings start at their position-0 values; moving a bar
// sets its setting. The window never reads a setting back: a setting changed elsewhere is not
// shown by its bar.
class TForm13 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm13(ShellContext& context, QWidget* parent = nullptr);

    QSlider* trackBar(SettingBar bar) const { return bars_[static_cast<size_t>(bar)]; }

  private:
    std::array<QSlider*, 3> bars_{};
};

} // namespace lumivex
