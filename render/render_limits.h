#pragma once

// What a render can make and where it goes: the frame sizes each format's encoder takes, checked
// before the render so that a stage too large (or of no size) is named instead of failing deep in
// the encoder; and how large the album will be, against the free space and against its disc.

#include <QSize>
#include <QString>
#include <optional>

namespace lumivex {

class Project;

// The most pixels a rendered frame may have (8K UHD): every picture drawn ahead and queued for the
// encoder holds one, so a larger one only fills the memory.
inline constexpr qint64 kMaxRenderFramePixels = 7680LL * 4320;

// The picture drawn for every frame of template `row` (0-based) in a format, before the encoder
// scales it: the preset's frame (MPEG), twice or four times the stage at low or high quality
// (AVI), template 1's shape at the MP4 lines. `mp4Lines` as RenderJob::run (0: the quality's).
QSize RenderFrameSize(const Project& project, const QString& formatWord, int row, int mp4Lines = 0);

// Why the project's templates cannot be rendered in this format, as a message for the user that
// names the template and the cause (a stage of no size, a frame past the encoder's limits or
// kMaxRenderFramePixels); empty when they can.
QString RenderSizeProblem(const Project& project, const QString& formatWord, int mp4Lines = 0);

// About how many bytes an album of `frames` frames takes in the format: the presets' rates (VCD
// at its constant stream rate), MP4 and AVI from their frame size at a typical picture's rate.
qint64 EstimatedAlbumBytes(const Project& project, const QString& formatWord, qint64 frames,
                           int mp4Lines = 0);

// The average bytes a second of a VCD, SVCD or DVD album file: VCD is constant (75 sectors a
// second), SVCD and DVD are their presets' average video and audio bit rates with the packs' share.
double DiscAlbumBytesPerSecond(const QString& formatWord);

// The disc a format is made for and how much of an album it holds; none for MP4 and AVI.
struct DiscCapacity {
    QString disc;       // "VCD" ...: the disc's name in messages
    qint64 bytes = 0;   // what a disc holds for the album
    qint64 seconds = 0; // how long an album of the format it holds
};
std::optional<DiscCapacity> DiscCapacityFor(const QString& formatWord);

// The warning (for the user, a question to go on) when an album of `frames` frames is longer than
// its disc holds; empty when it fits or the format has no disc.
QString DiscLengthWarning(const QString& formatWord, qint64 frames);

// The warning (a question to go on) when the folder of `outputPath` has less free space than the
// album is likely to take; empty when there is enough or the space cannot be told.
QString FreeSpaceWarning(const QString& outputPath, qint64 estimatedBytes);

} // namespace lumivex
