#include "uikit/skinned_dialogs.h"

#include "uikit/message_box_dialog.h"
#include "uikit/skin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTreeView>

namespace lumivex {

int SkinnedDialogs::showMessage(const QString& caption, const QString& text, const QStringList& buttons) {
    MessageBoxDialog box(*context_, QApplication::activeWindow());
    return box.ask(caption, text, buttons);
}

std::unique_ptr<QFileDialog> SkinnedDialogs::MakeFileDialog(QWidget* parent, const QString& caption,
                                                            const QString& filter, FileMode mode) {
    auto dialog = std::make_unique<QFileDialog>(parent, caption, QString(), filter);
    // Qt's own dialog takes the palette and matches name filters without regard to case
    // (QDir::CaseSensitive stays off), so "*.mpg" finds "ALBUM.MPG".
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
    dialog->setPalette(skin::FileDialogPalette());
    dialog->setStyleSheet(skin::FileDialogStyleSheet());
    dialog->resize(760, 480);
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // Sizes, types and dates whole; the name takes the rest.
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // The name completer's list is a window of its own, outside the dialog's sheet.
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name && name->completer()) {
        name->completer()->popup()->setPalette(skin::FileDialogPalette());
        name->completer()->popup()->setStyleSheet(skin::FileDialogStyleSheet());
    }
    if (mode == FileMode::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The filter's first pattern ("*.mpg") is the default suffix; the caller confirms an
        // existing file on the final name, after any suffix it adds itself.
        static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        if (const QRegularExpressionMatch m = pattern.match(filter); m.hasMatch())
            dialog->setDefaultSuffix(m.captured(1));
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return dialog;
}

QStringList SkinnedDialogs::getOpenFileNames(const QString& caption, const QString& filter) {
    auto dialog = MakeFileDialog(QApplication::activeWindow(), caption, filter, FileMode::Open);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedFiles();
}

QString SkinnedDialogs::getSaveFileName(const QString& caption, const QString& filter) {
    auto dialog = MakeFileDialog(QApplication::activeWindow(), caption, filter, FileMode::Save);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

} // namespace lumivex
