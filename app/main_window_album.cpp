// Album preview of the main window.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "platform/movie_player.h"
#include "platform/movie_player_widget.h"
#include "platform/music_player.h"
#include "preview/album_preview.h"
#include "uikit/gui_job_host.h"
#include "uikit/hot_label_widget.h"
#include "uikit/shell_context.h"
#include "uikit/table_list_view.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace lumivex {

namespace {
// The clock and lyric ticks only read a position and set texts; every 10 ms is finer than a
// frame and leaves the cores to the movie.
constexpr int kTickMs = 10;
} // namespace

// Creates the movie widget inside Panel5, the two size buttons, both timers (still stopped) and
// the job host. albumPreview() dereferences xiao_guo_Flash and previewHost_, so this has to run
// before anything that reaches it, StopPreview() included.
void TForm1::buildAlbumPreview() {
    xiao_guo_Flash = new MoviePlayerWidget(Panel5);
    xiao_guo_Flash->setObjectName(QStringLiteral("xiao_guo_Flash"));
    xiao_guo_Flash->setAccessibleName(QStringLiteral("相册预览"));
    xiao_guo_Flash->setGeometry(0, 0, 560, 425);
    xiao_guo_Flash->setSmoothScaling(true);

    suiRadioButton3 = new QRadioButton(QStringLiteral("满屏"), this);
    suiRadioButton3->setObjectName(QStringLiteral("suiRadioButton3"));
    suiRadioButton3->setAccessibleName(suiRadioButton3->text());
    suiRadioButton1 = new QRadioButton(QStringLiteral("居中"), this);
    suiRadioButton1->setObjectName(QStringLiteral("suiRadioButton1"));
    suiRadioButton1->setAccessibleName(suiRadioButton1->text());
    // Both buttons stay hidden, yet StartPreview() reads suiRadioButton3 to size the movie, so the
    // state set here picks the mode as long as nothing else changes it.
    suiRadioButton3->setChecked(true);
    suiRadioButton3->hide();
    suiRadioButton1->hide();

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(kTickMs);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    LRC_Timer = new QTimer(this);
    LRC_Timer->setObjectName(QStringLiteral("LRC_Timer"));
    LRC_Timer->setInterval(kTickMs);
    connect(LRC_Timer, &QTimer::timeout, this, &TForm1::LRC_TimerTimer);

    previewHost_ = std::make_shared<GuiJobHost>(context_.dialogs);
}

// Made on first use and then kept. The result is null while there is no MediaPlayer1, so
// StartPreview() and StopPreview() test it; the timer handlers rely on StartPreview() having
// obtained one before it starts the timers.
AlbumPreview* TForm1::albumPreview() {
    if (!albumPreview_ && context_.MediaPlayer1)
        albumPreview_ = std::make_shared<AlbumPreview>(context_.project, xiao_guo_Flash->player(),
                                                       *context_.MediaPlayer1, *previewHost_);
    return albumPreview_.get();
}

// Disabling the menu labels also turns away dropped files, because dragEnterEvent() looks at
// menuLabels_[0].
void TForm1::setPreviewControlsEnabled(bool enabled) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{suiButton41, suiButton42, suiListView1, suiListView2, suiListView3,
                                         suiListView4, Label17_1_qtjm, Label10_2_qtjm})
        if (w)
            w->setEnabled(enabled);
    for (HotLabel* entry : menuLabels_)
        entry->setEnabled(enabled);
}

// Up to the template check a return leaves the window as it was. Once the controls are disabled,
// each failing step has to leave through failed(), or the window would stay locked.
void TForm1::StartPreview() {
    AlbumPreview* preview = albumPreview();
    if (!preview || !preview->CheckCanPlay())
        return;
    Project& p = context_.project;
    if (p.zhaopiandaxiao_suiListView.isEmpty())
        return;
    const int n = preview->SelectedTemplate();
    if (n == 0) {
        previewHost_->showMessage(QStringLiteral("播放"), QStringLiteral("没有选中模板,不能播放效果"),
                                  {QStringLiteral("确定")});
        return;
    }

    StopTemplatePreview();
    // StopTemplatePreview() shows this picture again, so it is hidden after that call, not before.
    hm_Image->hide();
    Panel4->hide();
    // The template preview plays through this same player, so a file it still holds is stopped and
    // dropped before the album's music starts.
    MusicPlayer& music = *context_.MediaPlayer1;
    if (!music.fileName().isEmpty())
        music.stop();
    music.setFileName(QString());
    setPreviewControlsEnabled(false);

    // A failed step shows its message; the stop steps then give every control back.
    auto failed = [this] {
        // StopPreview() enables only the two buttons and four lists; the two labels and the menu
        // entries come back with the second call.
        StopPreview();
        setPreviewControlsEnabled(true);
    };
    if (!preview->CutMovie(n))
        return failed();
    preview->ClearMovie();

    // Template numbers count from 1 and table rows from 0: template 3 is read from row 2.
    const int row = n - 1;
    const QSize movieSize(p.moban_suiListView.subItemInt(row, TemplateColumn::Width),
                          p.moban_suiListView.subItemInt(row, TemplateColumn::Height));
    const QSize control = AlbumPreview::ControlSize(movieSize, suiRadioButton3->isChecked());
    xiao_guo_Flash->setGeometry(QRect(QPoint(0, 0), control));
    Panel5->resize(control);
    // The panel is shown far outside the window while music and lyrics start, and is moved into
    // view just before the movie plays.
    Panel5->move(10000, Panel5->y());
    Panel5->show();
    // An earlier preview leaves Panel5 disabled, and Qt gives no focus to a disabled widget, so it
    // is enabled for setFocus() and disabled again after it.
    Panel5->setEnabled(true);
    xiao_guo_Flash->hide();
    xiao_guo_Flash->show();
    xiao_guo_Flash->setFocus();
    Panel5->setEnabled(false); // the movie takes no mouse or key input

    if (!preview->StartMusic() || !preview->StartLyrics())
        return failed();
    if (preview->lyricsRunning())
        LRC_Timer->start();

    // Half of the spare room goes to each side: a control 40 pixels narrower than the frame lands
    // at x = 20.
    Panel5->move((AlbumPreview::kFrameSize.width() - control.width()) / 2,
                 (AlbumPreview::kFrameSize.height() - control.height()) / 2);
    if (!preview->PlayMovie(n))
        return failed();
    Timer2->start();
}

// Stops both timers before the preview itself, then reads the time text as Stop() left it.
void TForm1::StopPreview() {
    hm_Image->show();
    Panel5->hide();
    Panel4->hide();
    Timer2->stop();
    LRC_Timer->stop();
    if (AlbumPreview* preview = albumPreview()) {
        preview->Stop();
        Label_xianshishijian->setText(preview->timeText());
    }
    for (QWidget* w : std::initializer_list<QWidget*>{suiButton41, suiButton42, suiListView1, suiListView2,
                                                      suiListView3, suiListView4})
        if (w)
            w->setEnabled(true);
}

void TForm1::Timer2Timer() {
    AlbumPreview* preview = albumPreview();
    // The last time is shown before the end is handled; StopPreview() then writes the label once
    // more.
    const bool ended = preview->ClockTick();
    Label_xianshishijian->setText(preview->timeText());
    if (ended) {
        StopPreview();
        setPreviewControlsEnabled(true);
    }
}

void TForm1::LRC_TimerTimer() {
    albumPreview()->LyricTick();
}

} // namespace lumivex
