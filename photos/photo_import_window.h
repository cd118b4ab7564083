#pragma once

#include "uikit/secondary_window.h"

#include <QStringList>
#include <functional>

class QPushButton;

namespace lumivex {

class TableListView;
class TForm4;
class TForm5;

// Photo import: the list of imported photos with import, removal and exit buttons. The import runs
// in TForm5, a single removal in TForm4; the main window's photo strip follows every change.
class TForm3 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm3(ShellContext& context, QWidget* parent = nullptr);

    // The progress windows this window hands its jobs to, and the main window's strip refresh.
    void connectWindows(TForm4* removal, TForm5* import, std::function<void()> refreshPhotoStrip);

    TableListView* list() const { return suiListView1; }

    void suiButton1Click(); // "导入照片"
    // The import of chosen (or dropped) files through TForm5, then the strip and the type check.
    void importFiles(const QStringList& files);
    void suiButton2Click(); // "删除照片": the selected photo
    void suiButton3Click(); // "全部删除"
    void suiButton4Click(); // "退出"

  private:
    void setControlsEnabled(bool enabled);
    void refreshStrip();

    TableListView* suiListView1;
    QPushButton *suiButton1, *suiButton2, *suiButton3, *suiButton4;
    TForm4* form4_ = nullptr;
    TForm5* form5_ = nullptr;
    std::function<void()> refreshPhotoStrip_;
};

} // namespace lumivex
