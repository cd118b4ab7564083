#pragma once

#include <QString>
#include <QtGlobal>

namespace lumivex {

class JobHost;
class MusicPlayer;
class Project;

// The songs in use of the music window: the used-music list (form7.suiListView2)
// and its hidden twin, the music selection list (form7.suiListView4). Numbers
// given at append are never renumbered.

// Appends the selected candidate row (form7.suiListView1.selected()) to the
// songs in use; nothing when no candidate is selected.
void AppendSelectedMusic(Project& project);

// Imports one chosen file and, when that worked, selects it among the
// candidates and appends it to the songs in use. Returns false when the file
// could not be imported (the host has shown why).
bool AddMusic(Project& project, MusicPlayer& player, const QString& path, JobHost& host);

// Length of song `row` in use in milliseconds: the exact length measured at import
// (MediaFileColumn::LengthMs of the selection row), else its whole seconds.
qint64 SongLengthMs(const Project& project, int row);

// Stops the player when a song is loaded, then deletes the selected song in
// use (form7.suiListView2.selected()), if any.
void DeleteSelectedMusic(Project& project, MusicPlayer& player);

// Clears the songs in use and stops the player when a song is loaded.
void DeleteAllMusic(Project& project, MusicPlayer& player);

// Rebuilds the main window's music summary list (form1.suiListView3) from the
// songs in use: one row per song, name and type.
void RebuildMusicSummary(Project& project);

} // namespace lumivex
