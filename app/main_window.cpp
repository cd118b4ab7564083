/*
 * Builds the controls of the main window and turns mouse moves and clicks into calls of its
 * import, settings, preview and render operations. Most hover effects follow one pattern: a label
 * takes the mouse, and its move handler calls ClearHighlights() before it shows its own picture.
 * Lists, hover flags and some positions live in the shared project, not in the window. The first
 * show queues runStartup(); when that succeeds, Timer5 opens the intro page once and then imports
 * the files named at the start.
 */
#include "app/main_window.h"

#include "app/app_windows.h"
#include "app/intro_window.h"
#include "model/project.h"
#include "model/user_dialogs.h"
#include "storage/paths.h"
#include "storage/working_folders.h"
#include "uikit/hot_label_widget.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"
#include "uikit/table_list_view.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <utility>

namespace lumivex {

namespace {
// Each of these rectangles places both a hover picture and the label that takes the mouse over it,
// so a change here keeps the two aligned.
constexpr QRect kCaidan(785, 9, 30, 26);
constexpr QRect kZuixiaohua(821, 9, 30, 26);
constexpr QRect kGuanbi(857, 9, 30, 26);
constexpr QRect kPlay(444, 467, 40, 40);
constexpr QRect kStop(488, 467, 40, 40);
constexpr QRect kViewTemplate(672, 469, 40, 36);
constexpr int kMenuLeft = 728;
constexpr int kEntryHeight = 32;

struct DropDownEntry {
    const char* name;
    const char* caption;
};
// buildDropDown() connects the clicks by position in this table, so moving a row also means moving
// its handler. The numbers inside the names do not follow the order.
constexpr DropDownEntry kDropDown[] = {
    {"Label_1_caidan", "软件简介"}, {"Label_2_caidan", "系统设置"}, {"Label_4_caidan", "浏览模板"},
    {"Label_5_caidan", "模板状态"}, {"Label_3_caidan", "访问主页"}, {"Label_8_caidan", "退出软件"},
};
constexpr int kDropDownStep = 32;

// For captions and hints, which hold Chinese text as UTF-8. Object names are plain ASCII and go
// through fromLatin1 instead.
QString U(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

// buildMenu() relies on the order: rows 0 to 5 get their own handlers and rows 6 to 10 are matched
// with the output formats. The last number is the top of the label and also the distance added to
// the base position of the highlight bar.
const std::array<TForm1::MenuEntry, 11>& TForm1::MenuEntries() {
    static const std::array<MenuEntry, 11> entries{{
        {"Label1_anniumingcheng", "导入模板", "支持多个模板文件同时导入", 53},
        {"Label7_anniumingcheng", "导入照片", "支持多个照片文件同时导入", 84},
        {"Label8_anniumingcheng", "导入音乐", "支持多个音乐文件同时导入", 116},
        {"Label4_anniumingcheng", "导入歌词", "支持多个歌词文件同时导入", 147},
        {"Label6_anniumingcheng", "同步效果", "支持二种同步效果", 222},
        {"Label11_anniumingcheng", "画面质量", "支持画面质量设置", 254},
        {"Label16_anniumingcheng", "制作 AVI", "输出AVI格式的相册", 298},
        {"Label15_anniumingcheng", "制作 VCD", "输出VCD格式的相册", 329},
        {"Label14_anniumingcheng", "制作SVCD", "输出SVCD格式的相册", 360},
        {"Label13_anniumingcheng", "制作 DVD", "输出DVD格式的相册", 391},
        {"Label18_anniumingcheng", "制作 MP4", "输出MP4格式的相册", 422},
    }};
    return entries;
}

// The index is the photo number minus one, so photo 5 uses names[4], "Image21". The numbers in the
// names jump back and forth, so a name can't be worked out from the photo number.
const std::array<const char*, 26>& TForm1::ThumbnailNames() {
    static const std::array<const char*, 26> names{
        "Image14", "Image15", "Image16", "Image17", "Image21", "Image20", "Image19", "Image18", "Image25",
        "Image24", "Image23", "Image22", "Image26", "Image39", "Image38", "Image37", "Image36", "Image35",
        "Image34", "Image33", "Image32", "Image31", "Image30", "Image29", "Image28", "Image27"};
    return names;
}

TForm1::TForm1(ShellContext& context)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), context_(context) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("《Lumivex》"));
    setFixedSize(899, 675);
    // Kept as a function and called only in runStartup(), so setDriveProvider() can still replace
    // it after construction.
    drive_ = [] { return DefaultDrive(); };

    // Sibling widgets created later lie above earlier ones. The background therefore comes first,
    // and the drop-down menu comes after the controls it opens over.
    buildBackground();
    buildLists();
    buildPreview();
    buildAlbumPreview();
    buildMenu();
    buildPhotoStrip();
    buildTemplatePanels();
    buildTitleArea();
    buildDropDown();
    buildPictureStore();

    setAcceptDrops(true);
    Timer5 = new QTimer(this);
    Timer5->setObjectName(QStringLiteral("Timer5"));
    // The timer is only prepared here. runStartup() starts it on success, and its handler stops it
    // again, so it fires once, a second later.
    Timer5->setInterval(1000);
    connect(Timer5, &QTimer::timeout, this, &TForm1::Timer5Timer);
    // Starts from the resting state, the same one that a mouse move over the background restores.
    ClearHighlights();
}

void TForm1::buildBackground() {
    Panel12 = new QWidget(this);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setGeometry(0, 0, 899, 675);
    Image1 = new HotLabel(Panel12, QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 899, 675);
    Image1->setPixmap(skin::MainBackground());
    connect(Image1, &HotLabel::mouseMoved, this, &TForm1::backgroundMoved);
    // The window is frameless and has no title bar to drag, so a press on the background asks the
    // window system to move it. windowHandle() is null until the native window exists.
    connect(Image1, &HotLabel::pressed, this, [this] {
        if (windowHandle())
            windowHandle()->startSystemMove();
    });
}

void TForm1::buildTitleArea() {
    Image_caidan = MakePicture(this, QStringLiteral("Image_caidan"),
                               skin::HoverPicture(kCaidan.size(), skin::Glyph::Menu), kCaidan);
    Image_zuixiaohua =
        MakePicture(this, QStringLiteral("Image_zuixiaohua"),
                    skin::HoverPicture(kZuixiaohua.size(), skin::Glyph::Minimise), kZuixiaohua);
    Image_guanbi = MakePicture(this, QStringLiteral("Image_guanbi"),
                               skin::HoverPicture(kGuanbi.size(), skin::Glyph::Close), kGuanbi);

    // Holds the address of the label member to fill, but the hover picture by value. The three
    // pictures must therefore be created before the table below is written.
    struct Area {
        HotLabel** label;
        const char* name;
        const char* hint;
        QRect rect;
        QLabel* hover;
    };
    const Area areas[] = {
        {&Labe2_caidan, "Labe2_caidan", "", kCaidan, Image_caidan},
        {&Labe2_zuixiaohua, "Labe2_zuixiaohua", "最小化软件", kZuixiaohua, Image_zuixiaohua},
        {&Labe2_guanbi, "Labe2_guanbi", "退出软件", kGuanbi, Image_guanbi},
    };
    for (const Area& a : areas) {
        auto* label = new HotLabel(this, QString::fromLatin1(a.name));
        label->setGeometry(a.rect);
        label->setToolTip(U(a.hint));
        // Copied into a local so that the handler captures the pointer itself; the table is gone
        // when the handler runs.
        QLabel* hover = a.hover;
        connect(label, &HotLabel::mouseMoved, this, [this, hover] {
            ClearHighlights();
            hover->show();
        });
        *a.label = label;
    }
    Labe2_caidan->setAccessibleName(QStringLiteral("菜单")); // no hint of its own
    connect(Labe2_caidan, &HotLabel::clicked, this, &TForm1::openDropDown);
    connect(Labe2_zuixiaohua, &HotLabel::clicked, this, [this] { showMinimized(); });
    connect(Labe2_guanbi, &HotLabel::clicked, this, &TForm1::ConfirmExit);
}

void TForm1::buildLists() {
    // Sets up what the four lists share. The table is taken by reference and its address is bound,
    // so each view works on the table in the project.
    auto makeList = [this](const char* name, QRect rect, TextTable& table) {
        auto* view = new TableListView(this);
        view->setObjectName(QString::fromLatin1(name));
        view->setGeometry(rect);
        view->setAlternatingRowColors(true);
        // Counting at least two columns keeps the division below valid for a table without
        // headers. Three headers in a 220-pixel list give (220 - 4) / 3 = 72 pixels each, and the
        // stretched last section takes what is left.
        const int columns = std::max<int>(2, static_cast<int>(table.headers().size()));
        view->header()->setMinimumSectionSize(20);
        view->header()->setDefaultSectionSize((rect.width() - 4) / columns);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->header()->setStretchLastSection(true);
        view->setFont(skin::UiFont(12));
        // Mouse moves over the rows arrive at the viewport, not at the view. Tracking makes them
        // arrive without a pressed button, and the filter passes them to eventFilter().
        view->setMouseTracking(true);
        view->viewport()->setMouseTracking(true);
        view->viewport()->installEventFilter(this);
        view->bind(&table);
        return view;
    };
    Project& p = context_.project;
    // The template list keeps its given size and four 55-pixel columns: it scrolls sideways,
    // and a cut text shows whole in its tooltip.
    suiListView1 = makeList("suiListView1", QRect(12, 68, 190, 108), p.form1.suiListView1);
    // From here on the settings of makeList() are overridden for this list only. Stretching must
    // be off, or the last column would not keep its 55 pixels.
    suiListView1->header()->setStretchLastSection(false);
    suiListView1->header()->setDefaultSectionSize(55);
    suiListView1->header()->setFont(skin::UiFont(11));
    for (int c = 0; c < suiListView1->columnCount(); ++c)
        suiListView1->setColumnWidth(c, 55);
    suiListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    suiListView2 = makeList("suiListView2", QRect(12, 232, 220, 92), p.form1.suiListView2);
    suiListView3 = makeList("suiListView3", QRect(12, 346, 220, 82), p.form1.suiListView3);
    suiListView4 = makeList("suiListView4", QRect(12, 450, 220, 84), p.form1.suiListView4);

    suiButton41 = new QPushButton(QStringLiteral("删除模板"), this);
    suiButton41->setObjectName(QStringLiteral("suiButton41"));
    suiButton41->setToolTip(QStringLiteral("删除单个模板"));
    suiButton41->setGeometry(12, 183, 94, 21);
    suiButton42 = new QPushButton(QStringLiteral("全删模板"), this);
    suiButton42->setObjectName(QStringLiteral("suiButton42"));
    suiButton42->setToolTip(QStringLiteral("删除全部模板"));
    suiButton42->setGeometry(108, 183, 94, 21);
    for (QPushButton* b : {suiButton41, suiButton42}) {
        b->setAccessibleName(b->text());
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 0px 4px; }"));
    }
    connect(suiButton41, &QPushButton::clicked, this, &TForm1::suiButton41Click);
    connect(suiButton42, &QPushButton::clicked, this, &TForm1::suiButton42Click);
}

void TForm1::buildPreview() {
    TiffProcessor1 = new QWidget(this);
    TiffProcessor1->setObjectName(QStringLiteral("TiffProcessor1"));
    TiffProcessor1->setGeometry(242, 52, 476, 389);
    hm_Image = new HotLabel(TiffProcessor1, QStringLiteral("hm_Image"));
    hm_Image->setGeometry(0, 0, 476, 389);
    hm_Image->setPixmap(skin::IdlePicture(QSize(476, 389)));
    connect(hm_Image, &HotLabel::mouseMoved, this, &TForm1::ClearHighlights);
    // Panel4 and Panel5 cover the idle picture at its full size. Both start hidden, so the idle
    // picture shows until a preview needs one of them.
    Panel4 = new QWidget(TiffProcessor1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(0, 0, 476, 389);
    Panel4->setStyleSheet(QStringLiteral("background: black;"));
    Panel4->hide();
    Panel5 = new QWidget(TiffProcessor1);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(0, 0, 476, 389);
    Panel5->hide();

    Label_xianshishijian = new QLabel(context_.project.form1.Label_xianshishijian, this);
    Label_xianshishijian->setObjectName(QStringLiteral("Label_xianshishijian"));
    Label_xianshishijian->setGeometry(252, 475, 180, 24);
    Label_xianshishijian->setFont(skin::UiFont(14, true));
    Label_xianshishijian->setStyleSheet(QStringLiteral("color: #8fd3ff; background: transparent;"));
    // The mouse passes through the time text to the widget below it, so moving over the text acts
    // like moving over the background.
    Label_xianshishijian->setAttribute(Qt::WA_TransparentForMouseEvents);

    Image13_1_qtjm = MakePicture(this, QStringLiteral("Image13_1_qtjm"),
                                 skin::HoverPicture(kPlay.size(), skin::Glyph::Play), kPlay);
    Image13_2_qtjm = MakePicture(this, QStringLiteral("Image13_2_qtjm"),
                                 skin::HoverPicture(kStop.size(), skin::Glyph::Stop), kStop);
    Image23_2_qtjm =
        MakePicture(this, QStringLiteral("Image23_2_qtjm"),
                    skin::HoverPicture(kViewTemplate.size(), skin::Glyph::Template), kViewTemplate);

    // Created after the hover pictures with the same rectangles, so these labels lie above them
    // and receive the mouse.
    Label17_1_qtjm = new HotLabel(this, QStringLiteral("Label17_1_qtjm"));
    Label17_1_qtjm->setGeometry(kPlay);
    Label17_1_qtjm->setToolTip(QStringLiteral("播放"));
    Label17_2_qtjm = new HotLabel(this, QStringLiteral("Label17_2_qtjm"));
    Label17_2_qtjm->setGeometry(kStop);
    Label17_2_qtjm->setToolTip(QStringLiteral("停止"));
    Label10_2_qtjm = new HotLabel(this, QStringLiteral("Label10_2_qtjm"));
    Label10_2_qtjm->setGeometry(kViewTemplate);
    Label10_2_qtjm->setToolTip(QStringLiteral("查看模板"));

    // The handlers below capture these references and so write to the strings in the project,
    // which must outlive the window. The strings act as flags: "1" means that the next move over
    // the button may show its picture.
    QString& armedPlay = context_.project.form1.Edit7_1_qtjm;
    QString& armedStop = context_.project.form1.Edit7_2_qtjm;
    connect(Label17_1_qtjm, &HotLabel::mouseMoved, this,
            [this, &armedPlay] { previewButtonMoved(armedPlay, Image13_1_qtjm); });
    connect(Label17_2_qtjm, &HotLabel::mouseMoved, this,
            [this, &armedStop] { previewButtonMoved(armedStop, Image13_2_qtjm); });
    connect(Label10_2_qtjm, &HotLabel::mouseMoved, this, [this] {
        ClearHighlights();
        Image23_2_qtjm->show();
    });
    // The flag goes to "0" so that further moves over the button do not bring the picture back
    // after the click. Only a move over the background arms it again.
    connect(Label17_1_qtjm, &HotLabel::clicked, this, [this, &armedPlay] {
        armedPlay = QStringLiteral("0");
        ClearHighlights();
        StartPreview();
    });
    // Stops both the template preview and the album preview, so it need not know which one is
    // running. It then enables the play button, the template button and all right-column entries
    // again.
    connect(Label17_2_qtjm, &HotLabel::clicked, this, [this, &armedStop] {
        armedStop = QStringLiteral("0");
        ClearHighlights();
        StopTemplatePreview();
        StopPreview();
        Label17_1_qtjm->setEnabled(true);
        Label10_2_qtjm->setEnabled(true);
        for (HotLabel* entry : menuLabels_)
            entry->setEnabled(true);
    });
    connect(Label10_2_qtjm, &HotLabel::clicked, this, &TForm1::openHomePage);
}

void TForm1::buildMenu() {
    // Created before the entry labels, so the captions are drawn on top of the bar. The top of 0
    // is a placeholder; menuEntryMoved() sets the position each time.
    Image_1_1_anniu = MakePicture(this, QStringLiteral("Image_1_1_anniu"), skin::HighlightBar(),
                                  QRect(kMenuLeft, 0, 168, kEntryHeight));
    for (const MenuEntry& e : MenuEntries()) {
        auto* label = new HotLabel(this, QString::fromLatin1(e.label));
        label->setText(U(e.caption));
        label->setToolTip(U(e.hint));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(skin::UiFont(14, true));
        label->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; } "
                                            "QLabel:disabled { color: #5d6677; }"));
        label->setGeometry(kMenuLeft, e.barOffset, 168, kEntryHeight);
        const int offset = e.barOffset;
        connect(label, &HotLabel::mouseMoved, this, [this, offset] { menuEntryMoved(offset); });
        menuLabels_.push_back(label);
    }
    const QString formats[] = {QStringLiteral("AVI"), QStringLiteral("VCD"), QStringLiteral("SVCD"),
                               QStringLiteral("DVD"), QStringLiteral("MP4")};
    connect(menuLabels_[0], &HotLabel::clicked, this, &TForm1::suiButton2Click);
    connect(menuLabels_[1], &HotLabel::clicked, this, &TForm1::ImportPhotos);
    connect(menuLabels_[2], &HotLabel::clicked, this, &TForm1::suiButton4Click);
    connect(menuLabels_[3], &HotLabel::clicked, this, &TForm1::suiButton5Click);
    // Entries 4 and 5 lead to the same settings window.
    connect(menuLabels_[4], &HotLabel::clicked, this, &TForm1::OpenSettings);
    connect(menuLabels_[5], &HotLabel::clicked, this, &TForm1::OpenSettings);
    // The formats follow rows 6 to 10 of the menu table: i = 2 joins menuLabels_[8], "制作SVCD", to
    // RenderEntry("SVCD"). A new format needs its row at the matching place.
    for (int i = 0; i < int(std::size(formats)); ++i) {
        const QString format = formats[i];
        connect(menuLabels_[static_cast<size_t>(6 + i)], &HotLabel::clicked, this,
                [this, format] { RenderEntry(format); });
    }
}

void TForm1::buildPhotoStrip() {
    const auto& names = ThumbnailNames();
    for (int n = 1; n <= 26; ++n) {
        // Two rows of 13 boxes. Photo 15 gives row 1 and column 14 % 13 = 1, so its box is at x =
        // 12 + 68 = 80 and y = 562 + 54 = 616.
        const int row = n <= 13 ? 0 : 1;
        const int col = (n - 1) % 13;
        auto* box = new HotLabel(this, QString::fromLatin1(names[static_cast<size_t>(n - 1)]));
        box->setGeometry(12 + col * 68, 562 + row * 54, 57, 50);
        box->setAlignment(Qt::AlignCenter);
        connect(box, &HotLabel::mouseMoved, this, [this, n] { thumbnailMoved(n); });
        // Off the thumbnail, the popup goes (the next thumbnail's move opens its own).
        connect(box, &HotLabel::left, this, [this] {
            Panel_fangdazhaopian->hide();
            context_.project.photoHoverFlags.fill(1);
        });
        thumbnails_.push_back(box);
    }
    // The leave handler above uses the popup directly, so the popup must exist before the window
    // receives mouse events.
    buildEnlargedPhoto();
    buildUseAllPhotos();
    buildDiscImage();
}

void TForm1::buildDropDown() {
    const int count = static_cast<int>(std::size(kDropDown));
    // Six entries give a height of 10 + 6 * 32 = 202. The last entry starts at 10 + 5 * 32 = 170
    // and ends at 194, inside the panel.
    const QSize size(132, 10 + count * kDropDownStep);
    Panel_caidan = new QWidget(this);
    Panel_caidan->setObjectName(QStringLiteral("Panel_caidan"));
    // QRect::bottom() is the last row inside the rectangle, 9 + 26 - 1 = 34, so the menu opens at
    // y = 40. Its left edge is 785 - 40 = 745.
    Panel_caidan->setGeometry(kCaidan.left() - 40, kCaidan.bottom() + 6, size.width(), size.height());
    Image_caidanbeijingyanse = MakePicture(Panel_caidan, QStringLiteral("Image_caidanbeijingyanse"),
                                           skin::MenuBackdrop(size), QRect(QPoint(0, 0), size));
    // Created before the entries so that their captions stay readable above the selection bar.
    Image_yidongbeijing =
        MakePicture(Panel_caidan, QStringLiteral("Image_yidongbeijing"),
                    skin::MenuSelection(QSize(size.width() - 8, 34)), QRect(4, 0, size.width() - 8, 34));
    for (int i = 0; i < count; ++i) {
        auto* entry = new HotLabel(Panel_caidan, QString::fromLatin1(kDropDown[i].name));
        entry->setText(U(kDropDown[i].caption));
        entry->setFont(skin::UiFont(13, true));
        entry->setAlignment(Qt::AlignCenter);
        entry->setGeometry(4, 10 + i * kDropDownStep, size.width() - 8, 24);
        connect(entry, &HotLabel::mouseMoved, this, [this, entry] { dropDownEntryMoved(entry); });
        dropDownEntries_.push_back(entry);
    }
    // The menu is hidden first, because exec() returns only when the intro page is closed and the
    // menu would stay open until then. windows_ is null until setWindows() has been called.
    connect(dropDownEntries_[0], &HotLabel::clicked, this, [this] {
        Panel_caidan->hide();
        if (windows_)
            windows_->form17->exec();
    });
    connect(dropDownEntries_[1], &HotLabel::clicked, this, [this] {
        Panel_caidan->hide();
        OpenSettings();
    });
    connect(dropDownEntries_[2], &HotLabel::clicked, this, [this] {
        Panel_caidan->hide();
        toggleTemplateBrowser(TemplateBrowser::Pages);
    });
    connect(dropDownEntries_[3], &HotLabel::clicked, this, [this] {
        Panel_caidan->hide();
        toggleTemplateBrowser(TemplateBrowser::Status);
    });
    connect(dropDownEntries_[4], &HotLabel::clicked, this, [this] {
        Panel_caidan->hide();
        openHomePage();
    });
    connect(dropDownEntries_[5], &HotLabel::clicked, this, [this] {
        Panel_caidan->hide();
        ConfirmExit();
    });
    Panel_caidan->hide();
}

// The parent panel stays hidden, so these pictures never appear here. They are kept under their
// object names for code that gets the panel through pictureStore().
void TForm1::buildPictureStore() {
    Panel1_qtjm = new QWidget(this);
    Panel1_qtjm->setObjectName(QStringLiteral("Panel1_qtjm"));
    Panel1_qtjm->hide();
    const skin::TitleStripPictures t = skin::MakeTitleStripPictures();
    // The table points into t, so t must live until the loop below has handed each pixmap to its
    // picture.
    const std::pair<const char*, const QPixmap*> pictures[] = {
        {"Image1_qtjm", &t.Image1_qtjm},     {"Image2_qtjm", &t.Image2_qtjm},
        {"Image3_qtjm", &t.Image3_qtjm},     {"Image4_qtjm", &t.Image4_qtjm},
        {"Image5_qtjm", &t.Image5_qtjm},     {"Image3_1_qtjm", &t.Image3_1_qtjm},
        {"Image3_2_qtjm", &t.Image3_2_qtjm}, {"Image3_3_qtjm", &t.Image3_3_qtjm},
    };
    for (const auto& [name, pixmap] : pictures)
        MakePicture(Panel1_qtjm, QString::fromLatin1(name), *pixmap, QRect(QPoint(0, 0), pixmap->size()));
}

void TForm1::ClearHighlights() {
    // The null tests allow a call before all the build steps have created their pictures.
    for (QLabel* picture : {Image_guanbi, Image_zuixiaohua, Image_caidan, Image13_1_qtjm, Image13_2_qtjm,
                            Image23_2_qtjm, Image_1_1_anniu})
        if (picture)
            picture->hide();
    if (Panel_fangdazhaopian)
        Panel_fangdazhaopian->hide();
    // The value 1 is the resting state, which thumbnailMoved() also gives to every box other than
    // the one under the mouse.
    context_.project.photoHoverFlags.fill(1);
}

void TForm1::ClearMenuHighlights() {
    for (HotLabel* entry : dropDownEntries_)
        entry->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
}

// Arms the play and stop buttons for their next hover. It also closes the drop-down menu, so
// moving off the menu onto the background is enough to dismiss it.
void TForm1::backgroundMoved() {
    ClearHighlights();
    context_.project.form1.Edit7_1_qtjm = QStringLiteral("1");
    context_.project.form1.Edit7_2_qtjm = QStringLiteral("1");
    Panel_caidan->hide();
}

// Shows the picture only on the first move after arming. The first move finds "1", shows the
// picture and stores "0"; the following moves find "0" and change nothing, which avoids hiding and
// showing it again at every mouse move.
void TForm1::previewButtonMoved(QString& armedFlag, QLabel* hover) {
    if (armedFlag == QLatin1String("1")) {
        ClearHighlights();
        hover->show();
    }
    armedFlag = QStringLiteral("0");
}

void TForm1::menuEntryMoved(int barOffset) {
    ClearHighlights();
    const Project& p = context_.project;
    // The base position comes from text in the project, and toInt() yields 0 for text that is not
    // a number. With a base top of 3, the photo entry at offset 84 puts the bar at 87.
    Image_1_1_anniu->move(p.form1.Edit_1_left.toInt(), p.form1.Edit_1_top.toInt() + barOffset);
    Image_1_1_anniu->show();
}

void TForm1::thumbnailMoved(int photoNumber) {
    Project& p = context_.project;
    p.form1.Edit_fangdazhaopian_id = QString::number(photoNumber);
    // The flags count from 0 and the photos from 1: over photo 5 the flag at index 4 is left as it
    // is and the other 25 go back to 1. This is done before ShowEnlargedPhoto() runs.
    for (int i = 0; i < 26; ++i)
        if (i != photoNumber - 1)
            p.photoHoverFlags[static_cast<size_t>(i)] = 1;
    ShowEnlargedPhoto(photoNumber);
}

// Raised because widgets created or raised later could cover it. No entry is under the mouse yet,
// so the menu opens without a selection bar and with all captions black.
void TForm1::openDropDown() {
    Panel_caidan->raise();
    Panel_caidan->show();
    Image_yidongbeijing->hide();
    ClearMenuHighlights();
}

void TForm1::dropDownEntryMoved(HotLabel* entry) {
    ClearMenuHighlights();
    // The bar is 34 pixels high and an entry 24, so starting 5 pixels higher centres it. The
    // second entry is at y = 42, which puts the bar at 37.
    Image_yidongbeijing->move(Image_yidongbeijing->x(), entry->y() - 5);
    Image_yidongbeijing->show();
    entry->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
}

// Does nothing when the context has no openUrl function.
void TForm1::openHomePage() {
    if (context_.openUrl)
        context_.openUrl(QUrl(context_.settings.homePage));
}

void TForm1::ConfirmExit() {
    Panel_caidan->hide();
    const int answer =
        context_.dialogs.showMessage(QStringLiteral("退出软件"), QStringLiteral("您是否真的想要退出软件?"),
                                     {QStringLiteral("是"), QStringLiteral("否")});
    // Answers count from 1 in the order of the captions, so 1 is "是". Any other result leaves the
    // window open.
    if (answer == 1)
        close();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Nothing is saved or cleaned: closing ends the process.
    event->accept();
    // In main() this function ends the event loop, so 0 becomes the exit code of the program. A
    // close request from the window system also arrives here, without the question of
    // ConfirmExit().
    if (context_.exitProcess)
        context_.exitProcess(0);
}

void TForm1::RefreshSummaryLists() {
    for (TableListView* view : {suiListView1, suiListView2, suiListView3, suiListView4})
        view->refresh(true);
}

// Only watches: the event goes on to the base class, so the lists still handle their own mouse
// moves.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // suiListView4 has no hover effect.
        for (TableListView* view : {suiListView1, suiListView2, suiListView3})
            if (watched == view->viewport())
                ClearHighlights();
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event comes again each time the hidden window is shown, but the centring and the
    // start-up must run only once.
    if (startupStarted_)
        return;
    startupStarted_ = true;
    // Centres the window on the part of the screen left free by task bars. For a free area of 1920
    // x 1040 at the origin, (959, 519) minus (449, 337) puts the corner at (510, 182).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Inside the event loop, so that ending the process from the start-up reaches it.
    QTimer::singleShot(0, this, &TForm1::runStartup);
}

void TForm1::runStartup() {
    setFixedSize(899, 675);
    Project& p = context_.project;
    // The callback handles pending events while the start-up works, so the window can repaint.
    // Other handlers may therefore run before the start-up is over.
    const Result<void> started = RunStartup(p, drive_(), [] { QCoreApplication::processEvents(); });
    // Edit3 tells the two failures apart. If it is still empty the program ends with code 1;
    // otherwise the second branch below reports the problem and keeps the window.
    if (!started && p.form1.Edit3.isEmpty()) {
        // No data folder: say so on the terminal and on screen, then end with a failure code.
        std::fprintf(stderr, "lumivex: %s\n", qPrintable(started.detail()));
        // The window stays disabled from here on, because the program is about to end and its
        // controls have no data to work on.
        setEnabled(false);
        context_.dialogs.showMessage(QStringLiteral("Lumivex"), started.detail(), {QStringLiteral("确定")});
        if (context_.exitProcess)
            context_.exitProcess(1);
        return;
    }
    if (!started) {
        // The working folders could not be prepared: report it; the window stays, the intro is skipped.
        std::fprintf(stderr, "lumivex: %s\n", qPrintable(started.detail()));
        context_.dialogs.showMessage(QStringLiteral("Lumivex"), started.detail(), {QStringLiteral("确定")});
        return;
    }
    // Reached only on success. After either failure Timer5 is not started, so neither the intro
    // page nor the import of the files named at the start takes place.
    startupDone_ = true;
    Timer5->start();
}

void TForm1::Timer5Timer() {
    // Stopped before exec(), which runs an event loop of its own: a running timer would fire again
    // there after a second and call this handler while the page is still open.
    Timer5->stop();
    if (windows_)
        windows_->form17->exec();
    // exec() has returned by now, so the import begins after the intro page is closed. The list is
    // emptied as it is handed over, so the same files can't be imported a second time.
    if (!filesAtStart_.isEmpty())
        ImportDroppedFiles(std::exchange(filesAtStart_, {}));
}

} // namespace lumivex
