/*
 * Builds a push button at a given place, owned by its parent, with its caption doubling as
 * accessible name.
 */
#include "uikit/named_button.h"

#include <QPushButton>

namespace lumivex {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    b->setGeometry(geometry);
    return b;
}

} // namespace lumivex
