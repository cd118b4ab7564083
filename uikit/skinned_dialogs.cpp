#include "uikit/skinned_dialogs.h"

#include "uikit/message_box_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>

namespace lumivex {

int SkinnedDialogs::showMessage(const QString& caption, const QString& text, const QStringList& buttons) {
    MessageBoxDialog box(*context_, QApplication::activeWindow());
    return box.ask(caption, text, buttons);
}

QStringList SkinnedDialogs::getOpenFileNames(const QString& caption, const QString& filter) {
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), caption, QString(), filter);
}

QString SkinnedDialogs::getSaveFileName(const QString& caption, const QString& filter) {
    QFileDialog dialog(QApplication::activeWindow(), caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The filter's first pattern ("*.mpg") is the default suffix; the caller confirms an
    // existing file on the final name, after any suffix it adds itself.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    if (const QRegularExpressionMatch m = pattern.match(filter); m.hasMatch())
        dialog.setDefaultSuffix(m.captured(1));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace lumivex
