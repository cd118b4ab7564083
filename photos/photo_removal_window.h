#pragma once

#include "uikit/secondary_window.h"

namespace lumivex {

// Photo removal progress. Its controls come with the feature.
class TForm4 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm4(ShellContext& context, QWidget* parent = nullptr)
        : SecondaryWindow(context, QStringLiteral("删除图片"), QSize(534, 208), parent) {}
};

} // namespace lumivex
