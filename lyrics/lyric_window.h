#pragma once

#include "uikit/secondary_window.h"

#include <QStringList>

class QPushButton;

namespace lumivex {

class TableListView;
class TForm11;
class TForm12;

// The lyric window: the lyric files in use (suiListView2, mirror of the project's used-lyric
// list), adding files through TForm11, deleting, and the lyric preview TForm12.
class TForm8 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm8(ShellContext& context, QWidget* parent = nullptr);

    void setImportWindow(TForm11* window) { import_ = window; }
    void setPreviewWindow(TForm12* window) { preview_ = window; }

    void suiButton1Click(); // 添加歌词
    // Records chosen (or dropped) LRC files in TForm11; all join the lyrics in use.
    void addLyrics(const QStringList& paths);
    void suiButton5Click(); // 删除选中
    void suiButton6Click(); // 全部删除
    void suiButton8Click(); // 预览歌词 (调整歌词 does the same)

  private:
    TForm11* import_ = nullptr;
    TForm12* preview_ = nullptr;
    TableListView* suiListView2;
    QPushButton *suiButton1, *suiButton5, *suiButton6, *suiButton8, *suiButton10, *suiButton7;
};

} // namespace lumivex
