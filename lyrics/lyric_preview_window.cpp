/*
 * Runs a modal preview that plays one song in use while a lyric movie draws the timed lines over
 * it. The panel's values live as text in the single row of suiListView4. Each panel control writes
 * its value there and then pushes the whole row to the movie, while a timer reads the song
 * position and the same row to choose and place the current line. OpenPreview fills the boxes and
 * blocks until the window closes, suiButton6Click starts a preview, and endPreview returns to
 * idle. The project receives the placement when the user saves it, by the button or when asked on
 * stopping or leaving.
 */
#include "lyrics/lyric_preview_window.h"

#include "lyrics/lrc_parser.h"
#include "lyrics/lyric_line.h"
#include "lyrics/lyric_selection.h"
#include "lyrics/lyric_timing.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "model/user_dialogs.h"
#include "music/clock.h"
#include "platform/movie_player.h"
#include "platform/movie_player_widget.h"
#include "platform/music_player.h"
#include "storage/paths.h"
#include "uikit/named_button.h"
#include "uikit/shell_context.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <algorithm>

namespace lumivex {

namespace {

// The panel's options and the stored values they stand for.
struct Option {
    const char* name;
    const char* text;
    // A position mode, a text size or a colour as 0xRRGGBB, depending on the array the option
    // stands in.
    int value;
};
// Array order matters twice: the index becomes the button id that the click handlers use to look
// up the value, and CheckMatching shows the first match. Value 2 occurs at index 1 and again at
// index 3, so a stored 2 checks index 1.
constexpr Option kPositionOptions[] = {{"suiRadioButton1", " LRC 歌词居左显示", 1},
                                       {"suiRadioButton2", " LRC 歌词居中显示", 2},
                                       {"suiRadioButton3", " LRC 歌词居右显示", 3},
                                       {"suiRadioButton4", " LRC 歌词默认显示", 2}};
constexpr Option kSizeOptions[] = {{"suiRadioButton5", " 8 号大小", 8},
                                   {"suiRadioButton6", " 12 号大小", 12},
                                   {"suiRadioButton7", "16 号大小", 16},
                                   {"suiRadioButton8", "  默认大小", 20}};
constexpr Option kColourOptions[] = {{"suiRadioButton9", "歌词颜色：白色", 0xFFFFFF},
                                     {"suiRadioButton10", "歌词颜色：红色", 0xFF0000},
                                     {"suiRadioButton11", "歌词颜色：青色", 0x00FFFF},
                                     {"suiRadioButton12", "歌词颜色：蓝色", 0x0000FF}};

// The karaoke highlight is chosen among colours as the line's colour is.
constexpr Option kHighlightOptions[] = {{"", "高亮颜色：黄色", 0xFFFF00},
                                        {"", "高亮颜色：红色", 0xFF0000},
                                        {"", "高亮颜色：青色", 0x00FFFF},
                                        {"", "高亮颜色：蓝色", 0x0000FF},
                                        {"", "高亮颜色：白色", 0xFFFFFF}};

// Limits of the three track bars. They bound what the bars can show and produce, not what a stored
// placement may hold.
constexpr int kXMin = 5, kXMax = 352, kYMin = 0, kYMax = 288, kSizeMin = 5, kSizeMax = 128;

// Writes a colour as "0x" and six upper-case hex digits. 0x0000FF becomes "ff", is padded to
// "0000ff" and ends as "0x0000FF"; without the padding blue would come out as "0xFF". The prefix
// is joined after toUpper, so its x stays lower case.
QString ColourText(int rgb) {
    return QStringLiteral("0x") + QString::number(rgb, 16).rightJustified(6, QLatin1Char('0')).toUpper();
}

QButtonGroup* MakeOptions(QGroupBox* box, const Option* options, int count, int checkedIndex) {
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < count; ++i) {
        auto* option = new QRadioButton(QString::fromUtf8(options[i].text), box);
        option->setObjectName(QString::fromLatin1(options[i].name));
        option->setAccessibleName(option->text());
        // Options sit 28 pixels apart, with tops at 22, 50, 78 and 106. The fourth ends at 130,
        // which leaves room for the size track bar at 140 in the same box.
        option->setGeometry(8, 22 + 28 * i, box->width() - 12, 24);
        option->setChecked(i == checkedIndex);
        // The explicit id equals the array index; CheckMatching and the idClicked handlers depend
        // on that.
        group->addButton(option, i);
    }
    return group;
}

QSlider* MakeTrackBar(QWidget* parent, const char* name, Qt::Orientation orientation, int minimum,
                      int maximum, const QString& hint, QRect geometry) {
    auto* bar = new QSlider(orientation, parent);
    bar->setObjectName(QString::fromLatin1(name));
    // A new slider stands at 0, so a minimum of 5 moves it and emits valueChanged. Nothing is
    // connected at this point, so no handler runs.
    bar->setRange(minimum, maximum);
    bar->setToolTip(hint);
    bar->setAccessibleName(hint);
    bar->setGeometry(geometry);
    return bar;
}

// Checks the first option whose value matches, or none.
void CheckMatching(QButtonGroup* group, const Option* options, int count, std::optional<int> value) {
    const QSignalBlocker block(group);
    for (int i = 0; i < count; ++i) {
        if (value && options[i].value == *value) {
            group->button(i)->setChecked(true);
            return;
        }
    }
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // buttons are cleared. Without this a stored value matching no option would leave the previous
    // choice displayed.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

// Moves a bar to a stored value without reporting it as a user's change. With no value the bar
// keeps its position; a value out of range is clamped, so an x of 400 shows as 352 while the
// preview row still holds 400.
void SetBar(QSlider* bar, std::optional<int> value) {
    if (!value)
        return;
    // An unblocked valueChanged would run the bar's handler, which would write the clamped number
    // into the preview row and, for the x bar, could also switch the position mode to 1.
    const QSignalBlocker block(bar);
    bar->setValue(std::clamp(*value, bar->minimum(), bar->maximum()));
}

} // namespace

TForm12::TForm12(ShellContext& context, QWidget* parent)
    : SecondaryWindow(context, QStringLiteral("预览歌词"), QSize(815, 390), parent, true),
      suiComboBox1(new QComboBox(this)), suiComboBox2(new QComboBox(this)),
      Yulan_Sh(new MoviePlayerWidget(this)), Panel_tiaozheng(new QWidget(this)), Timer1(new QTimer(this)) {
    Yulan_Sh->setObjectName(QStringLiteral("Yulan_Sh"));
    Yulan_Sh->setAccessibleName(QStringLiteral("歌词预览"));
    Yulan_Sh->setGeometry(16, 44, MoviePlayer::kStageWidth, MoviePlayer::kStageHeight);

    const std::pair<QComboBox*, const char*> boxes[] = {{suiComboBox1, "选择音乐文件:"},
                                                        {suiComboBox2, "选择LRC歌词文件:"}};
    int top = 44;
    for (const auto& [box, label] : boxes) {
        auto* caption = new QLabel(QString::fromUtf8(label), this);
        caption->setGeometry(404, top, 124, 26);
        caption->setBuddy(box);
        box->setAccessibleName(caption->text());
        box->setGeometry(528, top, 272, 26);
        // The two rows start at 44 and 78; the buttons below them are placed by hand at 114, so a
        // third row would run into them.
        top += 34;
    }
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    suiComboBox2->setObjectName(QStringLiteral("suiComboBox2"));

    suiButton6 = MakeButton(this, "suiButton6", QStringLiteral("播放歌词"), {404, 114, 124, 30});
    suiButton7 = MakeButton(this, "suiButton7", QStringLiteral("停止播放"), {536, 114, 124, 30});
    suiButton5 = MakeButton(this, "suiButton5", QStringLiteral("返        回"), {668, 114, 132, 30});

    suiTrackBar1 = MakeTrackBar(this, "suiTrackBar1", Qt::Horizontal, kXMin, kXMax,
                                QStringLiteral("歌词左右调整"), {16, 338, MoviePlayer::kStageWidth, 22});
    suiTrackBar2 = MakeTrackBar(this, "suiTrackBar2", Qt::Vertical, kYMin, kYMax,
                                QStringLiteral("歌词上下调整"), {372, 44, 22, MoviePlayer::kStageHeight});
    suiTrackBar2->setInvertedAppearance(true); // stage y grows downwards
    // Has to follow the creation of suiTrackBar1 and suiTrackBar2, because the panel connects
    // their signals along with its own.
    buildPlacementPanel();
    Panel_tiaozheng->setEnabled(false);
    suiTrackBar1->setEnabled(false);
    suiTrackBar2->setEnabled(false);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A short interval keeps the line close to the song. Ticks carry no time of their own: each
    // reads the player's position, so late or dropped ticks cause no drift.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm12::Timer1Timer);
    connect(suiButton6, &QPushButton::clicked, this, &TForm12::suiButton6Click);
    connect(suiButton7, &QPushButton::clicked, this, &TForm12::suiButton7Click);
    connect(suiButton5, &QPushButton::clicked, this, &QWidget::close);

    // Creates row 0 of the preview table, which every change handler writes into. It must exist
    // before a control can report a change.
    setPlacement(LyricPlacement{});
    SetBar(suiTrackBar1, 5);
    SetBar(suiTrackBar2, 250);
    SetBar(suiTrackBar3, 20);
}

void TForm12::buildPlacementPanel() {
    Panel_tiaozheng->setObjectName(QStringLiteral("Panel_tiaozheng"));
    Panel_tiaozheng->setGeometry(404, 152, 396, 232);

    auto* position = new QGroupBox(QStringLiteral("歌词位置"), Panel_tiaozheng);
    position->setObjectName(QStringLiteral("suiGroupBox1"));
    position->setGeometry(0, 0, 152, 186);
    auto* size = new QGroupBox(QStringLiteral("歌词大小"), Panel_tiaozheng);
    size->setObjectName(QStringLiteral("suiGroupBox2"));
    size->setGeometry(156, 0, 106, 186);
    auto* colour = new QGroupBox(QStringLiteral("歌词颜色"), Panel_tiaozheng);
    colour->setObjectName(QStringLiteral("suiGroupBox3"));
    colour->setGeometry(266, 0, 130, 186);

    positionOptions_ = MakeOptions(position, kPositionOptions, 4, 1);
    sizeOptions_ = MakeOptions(size, kSizeOptions, 4, 0);
    colourOptions_ = MakeOptions(colour, kColourOptions, 4, 0);
    suiTrackBar3 = MakeTrackBar(size, "suiTrackBar3", Qt::Horizontal, kSizeMin, kSizeMax,
                                QStringLiteral("歌词大小调整"), {8, 140, 90, 22});
    suiButton4 = MakeButton(Panel_tiaozheng, "suiButton4", QStringLiteral("保存设置"), {266, 196, 130, 32});
    suiCheckBox1 = new QCheckBox(QStringLiteral("卡拉OK效果"), Panel_tiaozheng);
    suiCheckBox1->setObjectName(QStringLiteral("suiCheckBox1"));
    suiCheckBox1->setAccessibleName(suiCheckBox1->text());
    suiCheckBox1->setGeometry(0, 198, 104, 28);
    suiComboBox3 = new QComboBox(Panel_tiaozheng);
    suiComboBox3->setObjectName(QStringLiteral("suiComboBox3"));
    suiComboBox3->setAccessibleName(QStringLiteral("高亮颜色"));
    // The first item added to an empty box becomes current and emits currentIndexChanged. Filling
    // the box before the connection below keeps highlightChosen from writing to a preview row that
    // does not exist yet.
    for (const Option& option : kHighlightOptions)
        suiComboBox3->addItem(QString::fromUtf8(option.text), option.value);
    suiComboBox3->setGeometry(106, 198, 154, 28);

    connect(positionOptions_, &QButtonGroup::idClicked, this,
            [this](int i) { positionChosen(kPositionOptions[i].value); });
    // The flag tells sizeChosen which control the size came from, so that it updates the other
    // one.
    connect(sizeOptions_, &QButtonGroup::idClicked, this,
            [this](int i) { sizeChosen(kSizeOptions[i].value, false); });
    connect(colourOptions_, &QButtonGroup::idClicked, this,
            [this](int i) { colourChosen(kColourOptions[i].value); });
    // valueChanged also fires when code moves a bar, unlike idClicked on the groups, which needs a
    // click. That is why code sets the bars through SetBar.
    connect(suiTrackBar3, &QSlider::valueChanged, this, [this](int v) { sizeChosen(v, true); });
    connect(suiTrackBar1, &QSlider::valueChanged, this, &TForm12::xMoved);
    connect(suiTrackBar2, &QSlider::valueChanged, this, &TForm12::yMoved);
    connect(suiButton4, &QPushButton::clicked, this, &TForm12::suiButton4Click);
    connect(suiCheckBox1, &QCheckBox::toggled, this, &TForm12::karaokeChosen);
    connect(suiComboBox3, &QComboBox::currentIndexChanged, this,
            [this](int i) { highlightChosen(suiComboBox3->itemData(i).toInt()); });
}

MoviePlayer& TForm12::movie() const {
    return Yulan_Sh->player();
}

MusicPlayer& TForm12::player() const {
    return *context_.MediaPlayer1;
}

LyricPlacement TForm12::placement() const {
    return LyricPlacement::fromPreviewRow(suiListView4, 0);
}

// Replaces the table's content so that it holds exactly one row. The values must be listed in
// column order: the mode is the caption and the rest are the sub-items the handlers address by
// column.
void TForm12::setPlacement(const LyricPlacement& p) {
    suiListView4.clear();
    suiListView4.append({p.mode, p.size, p.colour, p.x, p.y, p.karaoke, p.highlight});
}

void TForm12::OpenPreview() {
    const Project& project = context_.project;
    suiComboBox1->clear();
    suiComboBox2->clear();
    for (int r = 0; r < project.form7.suiListView2.count(); ++r)
        suiComboBox1->addItem(project.form7.suiListView2.subItem(r, InUseColumn::Name));
    for (int r = 0; r < project.form8.suiListView2.count(); ++r)
        suiComboBox2->addItem(project.form8.suiListView2.subItem(r, InUseColumn::Name));
    // Filling a box selects its first item by itself. Resetting to -1 makes the user choose, and
    // suiButton6Click tests for it.
    suiComboBox1->setCurrentIndex(-1);
    suiComboBox2->setCurrentIndex(-1);
    Panel_tiaozheng->setEnabled(false);
    suiTrackBar1->setEnabled(false);
    suiTrackBar2->setEnabled(false);
    // Marks that no lyric is being previewed, so closing the window before a first playback asks
    // nothing about saving.
    lyricRow_ = -1;

    // Without the blank movie the player shows black all the same.
    static_cast<void>(movie().setMovie(DataPath(project, QString::fromLatin1(rel::kBlankMovie))));
    // A failed load is reported, but the window still opens.
    if (const Result<void> loaded =
            movie().setMovie(DataPath(project, QString::fromLatin1(rel::kLyricMovie)));
        !loaded)
        context_.dialogs.showMessage(QStringLiteral("预览歌词"), loaded.detail(), {QStringLiteral("确定")});
    movie().play();

    exec();
    // Runs after the window has closed by whatever way, so the song and the timer do not outlive
    // it. The question about unsaved changes has already been put in done.
    endPreview();
    movie().stop();
}

// Starts the chosen pair: checks the choices, locks the boxes, shows the stored placement, reads
// the lyric file, then opens the song. A failure in either file goes through endPreview, which
// unlocks the boxes for another choice.
void TForm12::suiButton6Click() {
    Project& project = context_.project;
    // The box indexes serve directly as rows of the suiListView4 tables below, although the boxes
    // were filled from the suiListView2 tables. This holds as long as both tables of a form keep
    // the same row order.
    const int m = suiComboBox1->currentIndex();
    const int k = suiComboBox2->currentIndex();
    if (m < 0) {
        context_.dialogs.showMessage(QStringLiteral("选择音乐文件"), QStringLiteral("音乐文件不能为空"),
                                     {QStringLiteral("确定")});
        return;
    }
    if (k < 0) {
        context_.dialogs.showMessage(QStringLiteral("选择 LRC 歌词文件"),
                                     QStringLiteral("LRC 歌词文件不能为空"), {QStringLiteral("确定")});
        return;
    }
    suiComboBox1->setEnabled(false);
    suiComboBox2->setEnabled(false);

    const TextTable& lyrics = project.form8.suiListView4;
    lyricRow_ = k;
    setPlacement(LyricPlacement::fromSelectionRow(lyrics, k));
    showPlacement(placement());
    // Read back from the preview row, just as askToSaveChanges does later, so an untouched
    // placement compares equal.
    saved_ = placement();
    if (lyrics.subItem(k, MediaFileColumn::Kind) == kKindFile) {
        if (const Result<void> read = ParseLrcFile(project, k); !read) {
            // A lyric file that cannot be read: say so and stay usable.
            endPreview();
            context_.dialogs.showMessage(QStringLiteral("播放歌词"), read.detail(), {QStringLiteral("确定")});
            return;
        }
        Timer1->start();
    }
    const TextTable& songs = project.form7.suiListView4;
    if (songs.subItem(m, MediaFileColumn::Kind) == kKindFile) {
        player().setFileName(songs.caption(m));
        if (const Result<void> opened = player().open(); !opened) {
            // The error text is taken before endPreview resets the player, and shown once the
            // window is idle again.
            const QString error = opened.detail();
            endPreview();
            context_.dialogs.showMessage(QStringLiteral("播放歌词"), error, {QStringLiteral("确定")});
            return;
        }
        player().play();
        Timer1->start();
    }
    // Reached when neither file failed. Until then the panel stays off, so no change can be made
    // without a lyric row to save it to.
    Panel_tiaozheng->setEnabled(true);
    suiTrackBar1->setEnabled(true);
    suiTrackBar2->setEnabled(true);
}

void TForm12::Timer1Timer() {
    Project& project = context_.project;
    // Milliseconds. The integer division below drops the fraction, so 61999 gives the clock 61
    // whole seconds, while the lyric lookup uses the full position.
    const qint64 position = player().position();
    SecondsToClock(project, double(position / 1000));
    // The line of the frame the song is in, as the render shows it.
    ShowLyricAt(project.form12.timedLines, AlbumFrameTime(position), player().length(), placement(), movie());
}

// Serves failed starts, the stop button and the closed window alike, so it must cope with a player
// that has no song. lyricRow_ and the preview row are left as they are.
void TForm12::endPreview() {
    // A running timer would put the line back on the stage at its next tick after the text is
    // cleared below.
    Timer1->stop();
    movie().setVariable(QStringLiteral("LRC_geci"), QString());
    if (!player().fileName().isEmpty())
        player().stop();
    player().setFileName(QString());
    suiComboBox1->setEnabled(true);
    suiComboBox2->setEnabled(true);
    Panel_tiaozheng->setEnabled(false);
    suiTrackBar1->setEnabled(false);
    suiTrackBar2->setEnabled(false);
}

void TForm12::suiButton7Click() {
    // Asked before endPreview, while the placement in question is still on the stage.
    askToSaveChanges();
    endPreview();
}

void TForm12::suiButton4Click() {
    StoreLyricPlacement(context_.project, lyricRow_, placement());
    // Makes the stored state the new reference, so stopping or closing afterwards does not ask
    // about the same changes.
    saved_ = placement();
    context_.dialogs.showMessage(QStringLiteral("保存设置"), QStringLiteral("歌词的显示设置已保存。"),
                                 {QStringLiteral("确定")});
}

void TForm12::askToSaveChanges() {
    const LyricPlacement now = placement();
    // Placements are compared as a whole, so changing a value and setting it back to the same
    // stored text counts as no change.
    if (lyricRow_ < 0 || now == saved_)
        return;
    // Set before the answer is known: if the user declines on stopping, closing the window does
    // not ask again unless something changed in between.
    saved_ = now; // asked once
    if (context_.dialogs.showMessage(QStringLiteral("保存设置"),
                                     QStringLiteral("歌词的显示设置已改动,还没有保存。是否保存?"),
                                     {QStringLiteral("保存"), QStringLiteral("不保存")}) == 1)
        StoreLyricPlacement(context_.project, lyricRow_, now);
}

void TForm12::done(int result) {
    askToSaveChanges();
    SecondaryWindow::done(result);
}

// Reads the text fields as numbers and sets the controls without triggering their handlers. A
// field that gives no number leaves its option group unchecked and its bar where it was. A size of
// 10 checks no option but moves the bar to 10; a size of 20 also checks the last option.
void TForm12::showPlacement(const LyricPlacement& p) {
    const std::optional<int> mode = ReadPlacementInteger(p.mode);
    const std::optional<int> size = ReadPlacementInteger(p.size);
    const std::optional<int> colour = ReadPlacementInteger(p.colour);
    // The default option also stands for mode 2; the first match, "居中", is shown.
    CheckMatching(positionOptions_, kPositionOptions, 4, mode);
    CheckMatching(sizeOptions_, kSizeOptions, 4, size);
    CheckMatching(colourOptions_, kColourOptions, 4, colour);
    SetBar(suiTrackBar3, size);
    SetBar(suiTrackBar1, ReadPlacementInteger(p.x));
    SetBar(suiTrackBar2, ReadPlacementInteger(p.y));
    {
        const QSignalBlocker block(suiCheckBox1);
        suiCheckBox1->setChecked(p.karaokeOn());
    }
    // A stored colour that is none of the choices stays stored until another is chosen.
    const std::optional<int> highlight = ReadPlacementInteger(p.highlight);
    // With index -1 there is no item data, and the change handler would store its 0 as black.
    // Blocking the signal keeps the stored colour intact.
    const QSignalBlocker block(suiComboBox3);
    suiComboBox3->setCurrentIndex(highlight ? suiComboBox3->findData(*highlight) : -1);
}

void TForm12::karaokeChosen(bool on) {
    suiListView4.setSubItem(0, PreviewPlacementColumn::Karaoke,
                            on ? QStringLiteral("1") : QStringLiteral("0"));
    applyToStage();
}

void TForm12::highlightChosen(int rgb) {
    suiListView4.setSubItem(0, PreviewPlacementColumn::Highlight, ColourText(rgb));
    applyToStage();
}

void TForm12::positionChosen(int mode) {
    suiListView4.setCaption(0, QString::number(mode));
    applyToStage();
}

// An option and the bar show the same size, so whichever was used updates the other. Choosing 12
// moves the bar to 12; dragging the bar to 13 unchecks every option, and on to 20 checks the last.
// Neither update reports back, so the two cannot trigger each other.
void TForm12::sizeChosen(int size, bool fromTrackBar) {
    suiListView4.setSubItem(0, PreviewPlacementColumn::Size, QString::number(size));
    if (fromTrackBar)
        CheckMatching(sizeOptions_, kSizeOptions, 4, size);
    else
        SetBar(suiTrackBar3, size);
    applyToStage();
}

void TForm12::colourChosen(int rgb) {
    suiListView4.setSubItem(0, PreviewPlacementColumn::Colour, ColourText(rgb));
    applyToStage();
}

void TForm12::xMoved(int x) {
    suiListView4.setSubItem(0, PreviewPlacementColumn::X, QString::number(x));
    // x places only a left-aligned line; moving it asks for one.
    const std::optional<int> mode = ReadPlacementInteger(suiListView4.caption(0));
    // Modes 1 and 5 are kept. Any other mode, or text that is no number, becomes 1: with mode 2,
    // dragging to 100 leaves the row with x "100" and mode "1".
    if (mode != 1 && mode != 5) {
        suiListView4.setCaption(0, QStringLiteral("1"));
        CheckMatching(positionOptions_, kPositionOptions, 4, 1);
    }
    applyToStage();
}

// Unlike x, a new y leaves the position mode alone.
void TForm12::yMoved(int y) {
    suiListView4.setSubItem(0, PreviewPlacementColumn::Y, QString::number(y));
    applyToStage();
}

// The last step of every change handler. It sends the complete row, not just the changed value, so
// handlers must write their value first.
void TForm12::applyToStage() {
    // The size first, so that "tt2" already holds the width at the new size when the line is
    // centred or right-aligned.
    const LyricPlacement p = placement();
    if (const std::optional<int> size = ReadPlacementInteger(p.size))
        movie().setVariable(QStringLiteral("LRC_gecidaxiao"), QString::number(*size));
    ApplyLyricPlacement(p, movie());
}

} // namespace lumivex
