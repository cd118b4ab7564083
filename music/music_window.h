#pragma once

#include "uikit/secondary_window.h"

#include <QStringList>

class QLineEdit;
class QPushButton;
class QTimer;

namespace lumivex {

class MusicPlayer;
class TableListView;
class TForm10;

// The music window: the songs in use (suiListView2, mirror of the project's used-music list),
// adding songs through the analysis window TForm10, playing one with its clock, deleting.
// Every close, however it happens, stops the song and resets the clock fields.
class TForm7 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm7(ShellContext& context, QWidget* parent = nullptr);

    void setAnalysisWindow(TForm10* window) { analysis_ = window; }

    // The main window's "导入音乐": readies the window and shows it modally.
    void OpenWindow();

    void suiButton1Click();  // 添加音乐
    void suiButton8Click();  // 播放音乐
    void suiButton10Click(); // 停止播放
    void suiButton5Click();  // 删除选中
    void suiButton6Click();  // 全部删除
    // Measures chosen (or dropped) songs in TForm10; each one measured joins the songs in use.
    void addSongs(const QStringList& paths);

  protected:
    void done(int result) override;

  private:
    MusicPlayer& player() const;
    void Timer1Timer();
    void setListButtonsEnabled(bool enabled);
    // Back to idle: buttons usable, song stopped, clock off and reset.
    void stopPlaying();

    TForm10* analysis_ = nullptr;
    TableListView* suiListView2;
    QPushButton *suiButton1, *suiButton8, *suiButton10, *suiButton5, *suiButton6, *suiButton7;
    QLineEdit *suiEdit1, *suiEdit2;
    QTimer* Timer1;
};

} // namespace lumivex
