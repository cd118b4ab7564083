#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace lumivex {

// A push button window tests find by `name` (its objectName) and screen readers by its text.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry);

} // namespace lumivex
