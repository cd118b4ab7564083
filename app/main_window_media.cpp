// Music and lyric entries of the main window.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "lyrics/lyric_selection.h"
#include "lyrics/lyric_window.h"
#include "model/project.h"
#include "music/music_selection.h"
#include "music/music_window.h"
#include "uikit/shell_context.h"

namespace lumivex {

// The project's summary is rebuilt before the summary lists are refreshed, the same order as after
// dropped songs.
void TForm1::suiButton4Click() {
    if (!windows_)
        return;
    windows_->form7->OpenWindow();
    RefreshStatusPanel();
    RebuildMusicSummary(context_.project);
    RefreshSummaryLists();
}

// What exec() returns is not read: the panel, summary and lists are refreshed however the window
// was closed.
void TForm1::suiButton5Click() {
    if (!windows_)
        return;
    windows_->form8->exec();
    RefreshStatusPanel();
    RebuildLyricSummary(context_.project);
    RefreshSummaryLists();
}

} // namespace lumivex
