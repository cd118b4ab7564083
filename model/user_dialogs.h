#pragma once

#include <QString>
#include <QStringList>

namespace lumivex {

// Everything a window asks the user through a dialog. The program shows the skinned
// message box and the file dialogs; tests answer instead of a person.
class UserDialogs {
  public:
    virtual ~UserDialogs() = default;
    // Caption, text, one or two button captions. Returns 1 or 2.
    virtual int showMessage(const QString& caption, const QString& text, const QStringList& buttons) = 0;
    // Multi-select open dialog; empty when cancelled. `filter` like "模板文件 (*.mpg)".
    virtual QStringList getOpenFileNames(const QString& caption, const QString& filter) = 0;
    // Save dialog; empty when cancelled. The filter's first "*.ext" is the default suffix; the
    // caller confirms replacing an existing file.
    virtual QString getSaveFileName(const QString& caption, const QString& filter) = 0;
};

} // namespace lumivex
