#pragma once

#include "templates/template_import.h"
#include "uikit/progress_window.h"

#include <QStringList>

class QTimer;

namespace lumivex {

// "导入模板": the template import progress. Timer1 (2 s after the window opens) imports the chosen
// packages; when photos are imported, Timer2 assigns them to the new slots and Timer3 fits them.
// The window closes itself when the job is done.
class TForm2 : public ProgressWindow {
    Q_OBJECT
  public:
    explicit TForm2(ShellContext& context, QWidget* parent = nullptr);

    // The files chosen in the open dialog; the bar runs 0 … their count until the job starts.
    void setPackages(const QStringList& files);
    const QStringList& packages() const { return files_; }
    // What the last run imported.
    const TemplateImportResult& result() const { return result_; }

    QTimer* Timer1; // import
    QTimer* Timer2; // type check and photo assignment
    QTimer* Timer3; // fitting

  private:
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();

    QStringList files_;
    TemplateImportResult result_;
};

} // namespace lumivex
