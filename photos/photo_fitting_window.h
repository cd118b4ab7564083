#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Photo analysis and fitting. Its controls come with the feature.
class TForm5 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm5(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("导入照片"), QSize(543, 232), parent) {}
};

} // namespace lumivex
