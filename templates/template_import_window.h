#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Template import progress. Its controls come with the feature.
class TForm2 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm2(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("导入模板"), QSize(608, 201), parent) {}
};

} // namespace lumivex
