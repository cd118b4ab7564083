#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Photo import. Its controls come with the feature.
class TForm3 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm3(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("导入照片"), QSize(804, 498), parent) {}
};

} // namespace lumivex
