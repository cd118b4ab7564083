#pragma once

#include "model/text_table.h"
#include "model/timed_lyrics.h"

#include <array>
#include <memory>

namespace lumivex {

class DataRootLock;

// The whole in-memory project of one run: every named list, the hidden values
// of the main window that are state, and the globals. One object, handed to
// whoever needs it; nothing of it is saved.
class Project {
  public:
    Project();

    // Hidden tables of the main window.
    TextTable moban_suiListView;          // templates
    TextTable zhaopian_suiListView;       // background pictures inside packages
    TextTable yinyue_suiListView;         // songs inside packages
    TextTable lrc_suiListView;            // lyric files inside packages
    TextTable zhaopiandaxiao_suiListView; // picture slots
    TextTable daoruzhaopian_suiListView;  // imported photos

    // Main window: summary lists and hidden edits used as variables.
    struct MainWindow {
        TextTable suiListView1; // template summary
        TextTable suiListView2; // photo summary
        TextTable suiListView3; // music summary
        TextTable suiListView4; // lyric summary
        QString Edit3;          // data root, with trailing '/'
        QString Edit1;          // signature text of the package directory
        QString Edit2 = QStringLiteral("Edit2");
        QStringList ListBox1, ListBox2; // field boundaries of the package being read
        QString Edit_1_left = QStringLiteral("728");
        QString Edit_1_top = QStringLiteral("0");
        QString Edit7_1_qtjm = QStringLiteral("1"); // armed flag of the play button
        QString Edit7_2_qtjm = QStringLiteral("1"); // armed flag of the stop button
        QString Edit_fangdazhaopian_id = QStringLiteral("0");
        QString Edit_fangdazhaopian_left = QStringLiteral("2");
        QString Edit_fangdazhaopian_top = QStringLiteral("8");
        QString Label_xianshishijian = QStringLiteral("00:00     00:00"); // preview time display
    } form1;

    // Photo import window: its photo list mirrors daoruzhaopian_suiListView.
    struct PhotoWindow {
        TextTable suiListView1;
    } form3;

    // Music window (TForm7) and lyric window (TForm8): candidate, used, candidate-file and selection lists.
    struct MediaWindow {
        TextTable suiListView1; // candidates
        TextTable suiListView2; // in use
        TextTable suiListView3; // candidate files
        TextTable suiListView4; // selection (files in use)

        // Removes the selected in-use row and its twin in the selection list; numbers
        // given at append are not renumbered.
        void removeSelectedInUse();
        void clearInUse();
        // Appends the selected candidate to the in-use list (a new number, then its sub-items up to
        // `lastCandidateColumn`) and its file row (sub-items up to `lastFileColumn`, then `extra`)
        // to the selection list.
        void appendSelected(int lastCandidateColumn, int lastFileColumn, const QStringList& extra = {});
    } form7, form8;

    // Lyric preview window (TForm12): the LRC parser's working lists and the timed-line table.
    struct LyricPreviewWindow {
        TextTable suiListView1;  // LRC lines
        TextTable suiListView2;  // time tags
        TextTable suiListView3;  // timed-line table
        QStringList suiListBox1; // '[' positions of the line being scanned
        QStringList suiListBox2; // ']' positions
        QStringList suiListBox3; // header lines
        TimedLyrics timedLines;  // the same file's lines at their exact times
    } form12;

    // Globals.
    int templateCount = 0;
    int templatesPerPage = 10;
    int templatePage = 0;
    int selectedSlot = 0;
    int playingFlag = 0;
    int currentSongIndex = 0;
    QString outputFormat; // "VCD", "SVCD", "DVD" or "AVI" of the running render
    int lengthMode = 0;   // 0 = album as long as the templates, 1 = as the songs
    QString tvStandard = QStringLiteral("PAL");
    int qualitySetting = 0; // 0 = frames at 2 x the movie size, 1 = 4 x
    int musicRunningNumber = 0;
    int lyricRunningNumber = 0;
    QString ClockMinutes;
    QString ClockSeconds;
    std::array<int, 26> photoHoverFlags{};

    // Photo assignment: how many JPG / PNG photos were handed out in the current
    // round. They outlive one run so a template imported later continues the rotation.
    int jpgRoundRobin = 0;
    int pngRoundRobin = 0;
    // Set when slots need a photo type that no imported photo has; the photo
    // import reports and clears them.
    bool missingJpgPhotoFlag = false;
    bool missingPngPhotoFlag = false;
    // "Use every photo": before photos are assigned, the imported templates are imported
    // again, in order, until there is a slot for every photo (RepeatTemplatesForAllPhotos).
    // Off unless the user asks.
    bool useAllPhotos = false;
    // "同时制作光盘映像": a VCD, SVCD or DVD render also makes the disc image. Off unless asked.
    bool discImage = false;
    // Numbers of the templates that repetition added, so turning it off takes out those alone.
    // Template removal keeps them in step with the renumbering.
    QList<int> repeatedTemplates;

    // Folder of the running program, with trailing '/'.
    QString programFolder;

    // Held from the start-up to the end of the run: no other run uses this data root.
    std::shared_ptr<DataRootLock> dataRootLock;

    // Start-up values of the globals (also run by the constructor).
    void initGlobals();
};

} // namespace lumivex
