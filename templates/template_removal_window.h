#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Template removal progress. Its controls come with the feature.
class TForm6 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm6(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("删除模版"), QSize(534, 208), parent) {}
};

} // namespace lumivex
