#pragma once

#include "model/error.h"
#include "render/disc_menu.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lumivex {

class JobHost;
class Project;

// A disc image made from a finished album file: for "DVD" a DVD-Video image NAME.iso (one
// title with a chapter per template and a menu), for "VCD" and "SVCD" NAME.bin + NAME.cue.
struct DiscJob {
    QString format;    // "DVD", "VCD" or "SVCD"
    QString albumPath; // the finished album, NAME.mpg
    bool ntsc = false;
    bool wide = false; // 16:9 album; the menu and the title set say so
    QString title;     // shown on the menu, and the volume name as far as it is plain letters
    QImage background; // a frame of the album for the menu
    QList<DiscChapter> chapters;
    int frames = 0; // the album's frames (0.04 s each)
};

// How the authoring reports and is stopped: the host's bar (0 … 1000) and messages, the log,
// the stop question, and the free bytes of a folder (the disk's, unless a test says otherwise).
struct DiscHooks {
    JobHost* host = nullptr;
    std::function<void(const QString&)> log;
    std::function<bool()> stopRequested;
    std::function<qint64(const QString& folder)> freeBytes;
};

struct DiscResult {
    QStringList files; // the image's files in place (NAME.iso, or NAME.bin and NAME.cue)
    bool stopped = false;
    std::optional<Error> error; // its detail is the text the user was shown
    bool ok() const { return !error && !stopped && !files.isEmpty(); }
};

inline const QString kDiscCaption = QStringLiteral("制作光盘映像");

// True for the formats a disc image is made of.
bool IsDiscFormat(const QString& format);

// The image's file the user is told about: NAME.iso (DVD) or NAME.cue (VCD, SVCD).
QString DiscImagePath(const QString& albumPath, const QString& format);

// Why an album does not fit its disc (a DVD-5 of 4.7 GB, a CD of 80 minutes), in the user's
// words; empty when it fits. `albumBytes` is the encoded file's size; -1 judges from the length
// alone before the encoding (the constant-rate VCD exactly; the others only when even half
// their average bit rate would be too much, as a still album often needs much less).
QString DiscTooLongText(const QString& format, int frames, qint64 albumBytes);

// Before a render with a disc image: the authoring programs are there and the album is not
// plainly too long for its disc. Shows the first failing check's message and returns false.
bool CheckDiscEntry(const Project& project, const QString& format, JobHost& host);

// Makes the image beside the album. Work files go into a temporary folder beside it, the image
// into unfinished names that take their places only at the end; a stop or a failure leaves
// neither (the album file is never touched). A failure is shown through the host.
DiscResult AuthorDisc(const DiscJob& job, const DiscHooks& hooks);

} // namespace lumivex
