#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QTimer;
class QTreeWidget;
class QPushButton;
class QRadioButton;

namespace lumivex {

class AlbumPreview;
class GuiJobHost;
class HotLabel;
class MoviePlayerWidget;
class TableListView;
class TemplatePagePanel;
class TemplatePreviewWidget;
class TemplateStatusPanel;
class TextTable;
struct AppWindows;
struct ShellContext;

// The main window: background with title area and menu column, summary lists, preview area,
// preview buttons, right-column menu, photo strip, drop-down menu and the hidden picture store.
class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(ShellContext& context);

    void setWindows(AppWindows* windows) { windows_ = windows; }
    // Where the start-up looks for the data instance (default: DefaultDrive()).
    void setDriveProvider(std::function<QString()> drive) { drive_ = std::move(drive); }

    // The right-column menu, in table order: label, caption, hint, bar offset.
    struct MenuEntry {
        const char* label;
        const char* caption;
        const char* hint;
        int barOffset;
    };
    static const std::array<MenuEntry, 11>& MenuEntries();
    // Thumbnail box names in photo-number order (1 ... 26).
    static const std::array<const char*, 26>& ThumbnailNames();

    QWidget* pictureStore() const { return Panel1_qtjm; }
    QTimer* timer5() const { return Timer5; }
    bool startupDone() const { return startupDone_; }

    // Hides every hover picture, the highlight bar and the enlarged photo; resets the photo-hover flags.
    void ClearHighlights();
    // Paints every drop-down entry caption black.
    void ClearMenuHighlights();
    // Shows the four summary tables of the project in the visible lists.
    void RefreshSummaryLists();
    // Exit confirmation; "是" closes the window, which ends the process.
    void ConfirmExit();

    // Operations of the menu entries and buttons.
    void suiButton2Click();                  // template import
    void ImportPhotos();                     // photo import
    void suiButton4Click();                  // music window
    void suiButton5Click();                  // lyric window
    void OpenSettings();                     // system settings window
    void RenderEntry(const QString& format); // "AVI", "VCD", "SVCD", "DVD", "MP4"
    void StartPreview();                     // album preview
    void StopPreview();
    void suiButton41Click();                 // remove the selected template
    void suiButton42Click();                 // remove all templates
    void ShowEnlargedPhoto(int photoNumber); // enlarged-photo popup of a thumbnail
    // Sums up the selected template and the project in the status panel Panel7.
    void RefreshStatusPanel();
    // Shows the thumbnails of the imported photos in the 26 boxes of the photo strip.
    void RefreshPhotoStrip();
    // "使用全部照片": while on, templates are repeated until every photo has a slot; turning it
    // on gives the photos already imported their slots at once.
    void UseAllPhotos(bool on);
    // "同时制作光盘映像": VCD, SVCD and DVD renders also make the disc image while on.
    void DiscImageToggled(bool on);

    // The template import window TForm2 over chosen or dropped packages.
    void ImportTemplatePackages(const QStringList& files);
    // Files dropped on the window go to their imports: templates, photos, songs, lyrics, in that
    // order, through the menu entries' progress windows; files of no known kind are named first.
    void ImportDroppedFiles(const QStringList& paths);
    // Files named on the command line: imported as a drop once the start-up and its intro page
    // are over.
    void ImportAfterStartup(const QStringList& paths) { filesAtStart_ = paths; }

    // Template pages (Panel6) and template preview. The album preview calls StopTemplatePreview()
    // before it starts: it stops the template's clip and returns the preview area to its idle picture.
    void FillTemplatePage();
    void ShowSelectionFrame();
    void PreviousPage(); // "上页"
    void NextPage();     // "下页"
    void PreviewTemplate();
    void StopTemplatePreview();
    // What the left column shows: the four lists, the template pages or the template status.
    enum class TemplateBrowser { Lists, Pages, Status };
    void ShowTemplateBrowser(TemplateBrowser view);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildBackground();
    void buildTitleArea();
    void buildLists();
    void buildPreview();
    void buildMenu();
    void buildPhotoStrip();
    void buildEnlargedPhoto(); // the enlarged-photo popup's contents
    void buildUseAllPhotos();  // the "使用全部照片" check box over the photo strip
    void buildDiscImage();     // the "同时制作光盘映像" check box under the render entries
    void buildDropDown();
    void buildPictureStore();
    void buildTemplatePanels();
    void toggleTemplateBrowser(TemplateBrowser view);
    void showTimeDisplay();
    // Time display, pages, status panel, lists and photo strip after templates came or went.
    void refreshAfterTemplateChange();
    void runStartup();
    void Timer5Timer();

    void backgroundMoved();
    void previewButtonMoved(QString& armedFlag, QLabel* hover);
    void menuEntryMoved(int barOffset);
    void thumbnailMoved(int photoNumber);
    void dropDownEntryMoved(HotLabel* entry);
    void openDropDown();
    void openHomePage();

    ShellContext& context_;
    AppWindows* windows_ = nullptr;
    std::function<QString()> drive_;
    bool startupDone_ = false;
    bool startupStarted_ = false;
    QStringList filesAtStart_;

    QWidget* Panel12 = nullptr;
    HotLabel* Image1 = nullptr;
    HotLabel *Labe2_caidan = nullptr, *Labe2_zuixiaohua = nullptr, *Labe2_guanbi = nullptr;
    QLabel *Image_caidan = nullptr, *Image_zuixiaohua = nullptr, *Image_guanbi = nullptr;
    TableListView *suiListView1 = nullptr, *suiListView2 = nullptr, *suiListView3 = nullptr,
                  *suiListView4 = nullptr;
    QPushButton *suiButton41 = nullptr, *suiButton42 = nullptr;
    QWidget* TiffProcessor1 = nullptr;
    HotLabel* hm_Image = nullptr;
    QWidget *Panel4 = nullptr, *Panel5 = nullptr;
    QLabel* Label_xianshishijian = nullptr;
    HotLabel *Label17_1_qtjm = nullptr, *Label17_2_qtjm = nullptr, *Label10_2_qtjm = nullptr;
    QLabel *Image13_1_qtjm = nullptr, *Image13_2_qtjm = nullptr, *Image23_2_qtjm = nullptr;
    std::vector<HotLabel*> menuLabels_;
    QLabel* Image_1_1_anniu = nullptr;
    std::vector<HotLabel*> thumbnails_; // by photo number - 1
    QWidget* Panel_fangdazhaopian = nullptr;
    QWidget* Panel_caidan = nullptr;
    QLabel *Image_caidanbeijingyanse = nullptr, *Image_yidongbeijing = nullptr;
    std::vector<HotLabel*> dropDownEntries_;
    QWidget* Panel1_qtjm = nullptr;
    QTimer* Timer5 = nullptr;
    QWidget* Panel_mobanliulan = nullptr; // the template browser: holds Panel6 and Panel7
    TemplatePagePanel* Panel6 = nullptr;
    TemplateStatusPanel* Panel7 = nullptr;
    TemplatePreviewWidget* templateVideo_ = nullptr; // inside Panel4
    TemplateBrowser browserView_ = TemplateBrowser::Lists;

    // Album preview (main_window_album.cpp): the movie in Panel5, the display option pair, the
    // clock and lyric timers.
    void buildAlbumPreview();
    AlbumPreview* albumPreview();
    void setPreviewControlsEnabled(bool enabled);
    void Timer2Timer();
    void LRC_TimerTimer();
    MoviePlayerWidget* xiao_guo_Flash = nullptr;
    QRadioButton *suiRadioButton3 = nullptr, *suiRadioButton1 = nullptr; // "满屏", "居中"
    QCheckBox* CheckBox_quanbuzhaopian = nullptr;                        // "使用全部照片"
    QCheckBox* CheckBox_guangpan = nullptr;                              // "同时制作光盘映像"
    QTimer *Timer2 = nullptr, *LRC_Timer = nullptr;
    std::shared_ptr<GuiJobHost> previewHost_;
    std::shared_ptr<AlbumPreview> albumPreview_;
};

} // namespace lumivex
