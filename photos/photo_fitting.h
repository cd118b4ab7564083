#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumivex {

class Project;
class JobHost;

// Sizes of the fitting workbench.
inline constexpr QSize kJpgWorkingSize{704, 576}; // TiffProcessor1 for JPG slots
inline constexpr QSize kPngWorkingSize{610, 864}; // TiffProcessor1 for PNG slots, the canvas size
inline constexpr QSize kCropViewSize{425, 361};   // TiffProcessor_jiancai
inline constexpr QSize kThumbnailSize{57, 47};    // TiffProcessor2

// The crop frame in the crop view for a slot of sw x sh when the photo shows at
// jw x jh there: the slot size when the photo is larger, else the largest
// rectangle with the slot's proportions 10 pixels narrower or lower than the photo.
QSize CropFrame(int jw, int jh, int sw, int sh);

// Where the crop lies: the photo resampled to iw x ih shows at jw x jh in the
// crop view; the canvas is the crop view scaled to the photo's scale.
struct CropGeometry {
    QSize canvas;   // cw x ch
    QPoint photoAt; // where the resampled photo sits on the canvas
    QRect crop;     // the part of the canvas that becomes the slot picture
};
CropGeometry ComputeCrop(QSize resampled, QSize shown, QSize frame);

// What the JPG fitting makes of a photo of `photo` pixels in a slot of `slot` (the slot's size
// from the package, in crop-view units): the slot picture's size and the share (0..1) of the
// photo's width and height that the picture keeps. Template authors size slots with it.
struct SlotCrop {
    QSize picture;
    double keptWidth = 0;
    double keptHeight = 0;
};
SlotCrop PredictJpgSlotCrop(QSize photo, QSize slot);

// Gives every slot without a photo one of its type, round-robin in photo order.
// Returns false (setting the project's missing-type flag, assigning nothing) when
// some slot needs a photo type that no photo has.
bool AssignPhotos(Project& project, JobHost& host);
// Writes the picture of every assigned, unfitted slot into its template folder.
void FitJpgSlots(Project& project, JobHost& host);
void FitPngSlots(Project& project, JobHost& host);
// The whole hand-off after a photo or template import: assignment, then fitting (with the
// project's useAllPhotos, the templates are first repeated until every photo has a slot).
// Advances the host's progress by one per fitted slot.
void AssignAndFitPhotos(Project& project, JobHost& host);

// Slots whose photo is not fitted yet (the steps a fitting run will take).
int UnfittedSlotCount(const Project& project);

} // namespace lumivex
