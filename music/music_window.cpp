/*
 * Runs the music window on top of the project's song lists and the shared player. The buttons
 * change the lists through the music selection functions and then refresh the view, because those
 * functions touch only the project. Playing loads the selected song and starts Timer1, whose ticks
 * copy position and length into the two clock fields. stopPlaying is the way back to idle and is
 * used on opening, on stopping, after a failed open and on closing.
 */
#include "music/music_window.h"

#include "model/project.h"
#include "model/table_columns.h"
#include "model/user_dialogs.h"
#include "music/clock.h"
#include "music/mp3_analysis_window.h"
#include "music/music_selection.h"
#include "platform/music_player.h"
#include "uikit/file_filter.h"
#include "uikit/named_button.h"
#include "uikit/shell_context.h"
#include "uikit/table_list_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace lumivex {

namespace {

// The parent owns both widgets, so the returned pointer is for access only. The buddy link ties
// the caption to its field.
QLineEdit* MakeClockField(QWidget* parent, const char* name, const QString& label, int top) {
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(680, top, 140, 20);
    auto* edit = new QLineEdit(QStringLiteral("00:00"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(label);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setGeometry(680, top + 22, 140, 26);
    caption->setBuddy(edit);
    return edit;
}

} // namespace

TForm7::TForm7(ShellContext& context, QWidget* parent)
    : SecondaryWindow(context, QStringLiteral("导入音乐"), QSize(840, 525), parent),
      suiListView2(new TableListView(this)), Timer1(new QTimer(this)) {
    suiListView2->setObjectName(QStringLiteral("suiListView2"));
    suiListView2->setAccessibleName(QStringLiteral("使用的音乐"));
    suiListView2->setGeometry(20, 50, 640, 455);
    suiListView2->bind(&context.project.form7.suiListView2, {100, 215, 150, 150});

    // The candidate list sits on a page control that is never shown.
    MakeHiddenCandidatePage(this, QStringLiteral("待选音乐（包括自带音乐，添加的音乐）"),
                            &context.project.form7.suiListView1);

    suiButton1 = MakeButton(this, "suiButton1", QStringLiteral("添加音乐"), {680, 56, 140, 32});
    suiButton8 = MakeButton(this, "suiButton8", QStringLiteral("播放音乐"), {680, 98, 140, 32});
    suiButton10 = MakeButton(this, "suiButton10", QStringLiteral("停止播放"), {680, 140, 140, 32});
    suiButton5 = MakeButton(this, "suiButton5", QStringLiteral("删除选中"), {680, 182, 140, 32});
    suiButton6 = MakeButton(this, "suiButton6", QStringLiteral("全部删除"), {680, 224, 140, 32});
    suiButton7 = MakeButton(this, "suiButton7", QStringLiteral("退出此窗口"), {680, 266, 140, 32});
    suiEdit1 = MakeClockField(this, "suiEdit1", QStringLiteral("当前时间："), 330);
    suiEdit2 = MakeClockField(this, "suiEdit2", QStringLiteral("音乐总时间："), 390);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Only sets the pace; suiButton8Click starts the timer and stopPlaying ends it.
    Timer1->setInterval(1);
    connect(Timer1, &QTimer::timeout, this, &TForm7::Timer1Timer);
    connect(suiButton1, &QPushButton::clicked, this, &TForm7::suiButton1Click);
    connect(suiButton8, &QPushButton::clicked, this, &TForm7::suiButton8Click);
    connect(suiButton10, &QPushButton::clicked, this, &TForm7::suiButton10Click);
    connect(suiButton5, &QPushButton::clicked, this, &TForm7::suiButton5Click);
    connect(suiButton6, &QPushButton::clicked, this, &TForm7::suiButton6Click);
    connect(suiButton7, &QPushButton::clicked, this, &QWidget::close);
}

// Needs context_.MediaPlayer1 to be set: there is no null check, and OpenWindow already gets here
// through stopPlaying.
MusicPlayer& TForm7::player() const {
    return *context_.MediaPlayer1;
}

void TForm7::OpenWindow() {
    stopPlaying();
    exec();
}

// Play and stop are left out on purpose: during a song the user must be able to stop it or start
// another, while adding, deleting and leaving wait until it ends through stopPlaying.
void TForm7::setListButtonsEnabled(bool enabled) {
    for (QPushButton* b : {suiButton1, suiButton5, suiButton6, suiButton7})
        b->setEnabled(enabled);
}

void TForm7::suiButton1Click() {
    const QStringList paths = context_.dialogs.getOpenFileNames(
        QStringLiteral("添加音乐"), FileFilter(QStringLiteral("选择音乐"), {QStringLiteral("mp3")}));
    addSongs(paths);
}

void TForm7::addSongs(const QStringList& paths) {
    // Does nothing until setAnalysisWindow has supplied the window.
    if (paths.isEmpty() || !analysis_)
        return;
    // The dialog may hand over several files: each one that was measured joins the songs in
    // use, in the dialog's order; a file that failed and those after it are not appended.
    TextTable& candidates = context_.project.form7.suiListView1;
    // Marks where the new rows begin. With 4 candidates before and 3 songs measured, the loop
    // below takes rows 4, 5 and 6. importSongs returns only after its modal window has closed, so
    // the rows are complete by then.
    const int before = candidates.count();
    analysis_->importSongs(paths);
    for (int k = before; k < candidates.count(); ++k) {
        // AppendSelectedMusic takes the selected candidate, so each row has to be selected before
        // the call.
        candidates.setSelected(k);
        AppendSelectedMusic(context_.project);
    }
    suiListView2->refresh();
}

void TForm7::suiButton8Click() {
    const Project& project = context_.project;
    const TextTable& used = project.form7.suiListView2;
    if (used.isEmpty())
        return;
    const int k = used.selected();
    Timer1->stop();
    if (!player().fileName().isEmpty())
        player().stop();
    // An empty file name is this class's sign for "no song loaded"; Timer1Timer and stopPlaying
    // both test it.
    player().setFileName(QString());
    if (k < 0 || k >= used.count())
        return;
    setListButtonsEnabled(false);
    const TextTable& selection = project.form7.suiListView4;
    // Row k of the selection list describes the same song as row k of the used list, and its
    // caption is the file path. For another kind nothing is loaded, and the ticks return at once.
    if (selection.subItem(k, MediaFileColumn::Kind) == kKindFile) {
        player().setFileName(selection.caption(k));
        if (const Result<void> opened = player().open(); !opened) {
            // A song that has gone since it was added: say so and stay usable.
            const QString error = opened.detail();
            // Cleared before stopPlaying, so that it does not call stop() for a song that never
            // opened. The buttons work again before the message appears.
            player().setFileName(QString());
            stopPlaying();
            context_.dialogs.showMessage(QStringLiteral("播放音乐"), error, {QStringLiteral("确定")});
            return;
        }
        player().play();
    }
    Timer1->start();
}

void TForm7::Timer1Timer() {
    if (player().fileName().isEmpty())
        return;
    Project& project = context_.project;
    // Both clocks pass through the same two project texts, so each must be read before the next
    // conversion overwrites it. A position of 75000 ms shows "01:15".
    SecondsToClock(project, double(player().position() / 1000));
    suiEdit1->setText(ClockText(project));
    SecondsToClock(project, double(player().length() / 1000));
    suiEdit2->setText(ClockText(project));
}

void TForm7::stopPlaying() {
    setListButtonsEnabled(true);
    if (!player().fileName().isEmpty())
        player().stop();
    Timer1->stop();
    suiEdit1->setText(QStringLiteral("00:00"));
    suiEdit2->setText(QStringLiteral("00:00"));
}

void TForm7::suiButton10Click() {
    stopPlaying();
}

void TForm7::suiButton5Click() {
    DeleteSelectedMusic(context_.project, player());
    suiListView2->refresh();
}

void TForm7::suiButton6Click() {
    DeleteAllMusic(context_.project, player());
    suiListView2->refresh();
}

// Goes idle before the base class ends the dialog, so neither the song nor the timer runs on
// behind a closed window.
void TForm7::done(int result) {
    stopPlaying();
    SecondaryWindow::done(result);
}

} // namespace lumivex
