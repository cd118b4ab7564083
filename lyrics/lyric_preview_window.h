#pragma once

#include "lyrics/lyric_placement.h"
#include "model/text_table.h"
#include "uikit/secondary_window.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;
class QTimer;

namespace lumivex {

class MoviePlayer;
class MoviePlayerWidget;
class MusicPlayer;

// The lyric preview: one song in use played with one lyric file in use, the timed lines drawn by
// the lyric movie Yulan_Sh in step with the song. The placement panel is live while a preview
// plays: its options and track bars change the previewed line at once, as do the karaoke check
// box "卡拉OK效果" and its highlight colour, and "保存设置" stores them with the lyric file, where
// the album preview and the render read them.
class TForm12 : public SecondaryWindow {
    Q_OBJECT
  public:
    explicit TForm12(ShellContext& context, QWidget* parent = nullptr);

    // The lyric window's "预览歌词" / "调整歌词": fills the two boxes, loads the lyric movie,
    // shows the window modally; when it has closed the preview is ended.
    void OpenPreview();

    MoviePlayer& movie() const;
    // The preview placement row: caption = position mode, sub-items 0-3 = size, colour, x, y,
    // 4-5 = karaoke, highlight colour.
    const TextTable& placementRow() const { return suiListView4; }

    void suiButton6Click(); // 播放歌词
    void suiButton7Click(); // 停止播放
    void suiButton4Click(); // 保存设置

  protected:
    // Leaving with changes not saved asks whether to keep them.
    void done(int result) override;

  private:
    MusicPlayer& player() const;
    // When the panel's values differ from the saved ones: asks and saves on "保存".
    void askToSaveChanges();
    void Timer1Timer();
    void buildPlacementPanel();
    // Ends playback and returns the window to idle (boxes usable, panel off).
    void endPreview();
    LyricPlacement placement() const;
    void setPlacement(const LyricPlacement& placement);
    // Puts the stored values on the controls: an option where one matches, the track bars always.
    void showPlacement(const LyricPlacement& placement);
    // A control of the panel moved: the preview row takes its value and the stage shows it.
    void positionChosen(int mode);
    void sizeChosen(int size, bool fromTrackBar);
    void colourChosen(int rgb);
    void xMoved(int x);
    void yMoved(int y);
    void karaokeChosen(bool on);
    void highlightChosen(int rgb);
    void applyToStage();

    QComboBox *suiComboBox1, *suiComboBox2;
    QCheckBox* suiCheckBox1 = nullptr; // 卡拉OK效果
    QComboBox* suiComboBox3 = nullptr; // the karaoke highlight colour
    QPushButton *suiButton4, *suiButton5, *suiButton6, *suiButton7;
    MoviePlayerWidget* Yulan_Sh;
    QWidget* Panel_tiaozheng; // the placement panel
    QButtonGroup *positionOptions_, *sizeOptions_, *colourOptions_;
    QSlider *suiTrackBar1, *suiTrackBar2, *suiTrackBar3;
    QTimer* Timer1;
    TextTable suiListView4{QStringList{QStringLiteral("显示位置(左中右)"), QStringLiteral("歌词大小"),
                                       QStringLiteral("歌词颜色"), QStringLiteral("歌词x"),
                                       QStringLiteral("歌词y"), QStringLiteral("卡拉OK效果"),
                                       QStringLiteral("高亮颜色")}};
    int lyricRow_ = -1;    // lyric selection row being previewed
    LyricPlacement saved_; // what the lyric file holds, to tell unsaved changes
};

} // namespace lumivex
