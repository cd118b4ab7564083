/*
 * Builds a frameless modal dialog of fixed size and, on each show, sets the size again, prepares
 * the title bar, then runs showWork() before the base handles the event.
 */
#include "uikit/secondary_window.h"

#include "uikit/title_bar_widget.h"

#include <QGuiApplication>
#include <QScreen>

namespace lumivex {

SecondaryWindow::SecondaryWindow(ShellContext& context, const QString& caption, QSize size, QWidget* parent,
                                 bool withBackingLabel)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), context_(context), size_(size) {
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(size_);
    titleBar_ = new TitleBarWidget(this, context, withBackingLabel);
}

void SecondaryWindow::showEvent(QShowEvent* event) {
    setFixedSize(size_);
    titleBar_->prepare();
    // Later shows keep the place the window had. A 400 by 180 window on a 1920 by 1040 area at the
    // origin goes to (760, 430).
    if (!centred_) {
        centred_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    showWork();
    QDialog::showEvent(event);
}

} // namespace lumivex
