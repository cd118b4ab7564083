#include "uikit/skinned_dialogs.h"

#include "uikit/message_box_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace lumivex {

int SkinnedDialogs::showMessage(const QString& caption, const QString& text, const QStringList& buttons) {
    MessageBoxDialog box(*context_, QApplication::activeWindow());
    return box.ask(caption, text, buttons);
}

QStringList SkinnedDialogs::getOpenFileNames(const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, QString(), filter);
}

QString SkinnedDialogs::getSaveFileName(const QString& caption, const QString& filter) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, QString(), filter);
}

} // namespace lumivex
