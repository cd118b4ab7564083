/*
 * Gives template slots their photos and writes the fitted pictures into the template folders.
 * AssignAndFitPhotos runs the steps in order: repeating templates if wanted, assigning photo
 * numbers per type, then fitting jpg and png slots. The slot rows carry the state between steps:
 * Photo "0" means nothing assigned, Fitted "0" means still to be written, so a later run takes up
 * only what is left. CropFrame and ComputeCrop hold the jpg geometry, which PredictJpgSlotCrop
 * shares to foretell a crop from sizes alone.
 */
#include "photos/photo_fitting.h"

#include "model/job_host.h"
#include "model/project.h"
#include "model/table_columns.h"
#include "photos/photo_messages.h"
#include "platform/image_processor.h"
#include "storage/paths.h"
#include "templates/template_repeat.h"

#include <QColor>
#include <QDir>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <optional>

namespace lumivex {

namespace {

const QColor kCanvasColour(166, 202, 240); // sky blue around a photo smaller than its crop

// Lower case lets "JPG" in a cell match the lower-case names compared against below.
QString slotType(const TextTable& slots, int row) {
    return slots.subItem(row, SlotColumn::Type).toLower();
}

// Fills the empty slots of one type in row order, going round the photos of that type. `counter`
// is the 1-based position, within `candidates`, of the photo used last; it lives in the project,
// so the next call carries on from there. With candidates at photo rows 0, 2 and 5 and counter 2,
// the next slots get photo numbers 6, 1 and 3.
void assignType(Project& project, JobHost& host, const QString& type, int& counter) {
    TextTable& slots = project.zhaopiandaxiao_suiListView;
    const TextTable& photos = project.daoruzhaopian_suiListView;
    QVector<int> candidates;
    for (int i = 0; i < photos.count(); ++i) {
        if (photos.subItem(i, PhotoColumn::Type).toLower() == type)
            candidates.append(i);
    }
    if (candidates.isEmpty())
        return;
    // "Use every photo": photos in no slot yet come first, in photo order, and the round-robin
    // goes on after the last of them; otherwise a later import could fill the new slots with
    // photos already shown and leave the new ones out.
    QVector<int> unplaced;
    if (project.useAllPhotos) {
        // Slot cells hold 1-based photo numbers, so 1 is taken off to get rows. An empty slot's
        // "0" becomes -1, which matches no candidate.
        QSet<int> placed;
        for (int row = 0; row < slots.count(); ++row)
            if (slotType(slots, row) == type)
                placed.insert(slots.subItem(row, SlotColumn::Photo).toInt() - 1);
        // Collects positions within `candidates`, not photo rows, because `counter` counts in
        // those positions.
        for (int c = 0; c < candidates.size(); ++c)
            if (!placed.contains(candidates[c]))
                unplaced.append(c);
    }
    int nextUnplaced = 0;
    for (int row = 0; row < slots.count(); ++row) {
        if (slots.subItem(row, SlotColumn::Photo) != QLatin1String("0") || slotType(slots, row) != type)
            continue;
        // An unplaced position is 0-based, and the increment below turns it into the 1-based form.
        // The reset to 0 also covers a counter left too high by a photo list that has since become
        // shorter.
        if (nextUnplaced < unplaced.size())
            counter = unplaced[nextUnplaced++];
        else if (counter >= candidates.size())
            counter = 0;
        ++counter;
        slots.setSubItem(row, SlotColumn::Photo, QString::number(candidates[counter - 1] + 1));
        host.yield();
    }
}

// What one slot needs for fitting, gathered by prepareSlot so that the jpg and png loops check
// slots and report failures alike.
struct SlotJob {
    int row = -1;
    int templateNumber = 0;
    QString name;
    QString photoPath;
    QString target; // template folder + slot name
};

// The slot's photo and target, or nothing (after telling the user) when it cannot be fitted.
std::optional<SlotJob> prepareSlot(Project& project, JobHost& host, int row) {
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    const TextTable& photos = project.daoruzhaopian_suiListView;
    SlotJob job;
    job.row = row;
    job.templateNumber = slots.caption(row).toInt();
    job.name = slots.subItem(row, SlotColumn::Name);
    const int photo = slots.subItemInt(row, SlotColumn::Photo);
    // Tested apart from the range check below, because an unassigned slot is a normal state and
    // gets no message.
    if (photo == 0)
        return std::nullopt; // nothing assigned yet
    // The photo list may have fewer rows than when the number was written. The slot name becomes
    // part of the target path, so it is checked before any folder is made.
    if (photo < 1 || photo > photos.count() || !IsSafeFileName(job.name)) {
        host.showMessage(photo_text::ImportCaption(),
                         photo_text::SlotNotFitted(job.templateNumber, job.name, job.name),
                         photo_text::OkButton());
        return std::nullopt;
    }
    job.photoPath = photos.subItem(photo - 1, PhotoColumn::Path);
    const QString folder = TemplateFolder(project, job.templateNumber);
    QDir().mkpath(folder);
    job.target = folder + QLatin1Char('/') + job.name;
    return job;
}

// Leaves the Fitted cell at "0", so the slot still counts as unfitted and the next run tries it
// again.
void reportFailure(JobHost& host, const SlotJob& job, const QString& file) {
    host.showMessage(photo_text::ImportCaption(),
                     photo_text::SlotNotFitted(job.templateNumber, job.name, file), photo_text::OkButton());
}

} // namespace

// Finds the crop frame in view pixels for a photo shown at jw x jh and a slot of sw x sh. A slot
// that fits inside the shown photo keeps its own size. For a photo shown at 600 x 400 and a slot
// of 800 x 800, the width rule gives 590 x 590; 400 is less than 590, so the height rule then
// gives 390 x 390.
QSize CropFrame(int jw, int jh, int sw, int sh) {
    int width = sw, height = sh;
    // Returns early because sw and sh are divisors below.
    if (sw <= 0 || sh <= 0)
        return {std::max(0, width), std::max(0, height)};
    const int narrower = std::max(0, jw - 10), lower = std::max(0, jh - 10);
    // Each rule assigns twice, as the rule is stated; the second pair overwrites the first and
    // decides: the width rule leaves the frame 10 pixels narrower than the photo, the height
    // rule 10 pixels lower, both at the slot's proportions. The order matters: the height rule
    // tests the height the width rule left, so it wins when both apply.
    if (jw < width) {
        height = lower;
        width = height * sw / sh;
        width = narrower;
        height = width * sh / sw;
    }
    if (jh < height) {
        width = narrower;
        height = width * sh / sw;
        height = lower;
        width = height * sw / sh;
    }
    return {width, height};
}

// Scales the crop view up to the pixels of the resampled photo, then places photo and frame on
// that canvas. Suppose the view were 600 x 600: a 1200 x 800 photo shown at 600 x 400 gives a 1200
// x 1200 canvas with the photo at (0, 66). A 390 x 390 frame becomes a 780 x 780 crop at (210,
// 70).
CropGeometry ComputeCrop(QSize resampled, QSize shown, QSize frame) {
    const int iw = resampled.width(), ih = resampled.height();
    // At least 1, since both are divisors below.
    const int jw = std::max(1, shown.width()), jh = std::max(1, shown.height());
    const int viewW = kCropViewSize.width(), viewH = kCropViewSize.height();
    CropGeometry g;
    g.canvas = QSize(viewW * iw / jw, viewH * ih / jh);
    const int cw = g.canvas.width(), ch = g.canvas.height();
    // Centred across, with a sixth of the spare height above. The crop uses the same rule;
    // changing only one of them would shift the frame against the photo.
    g.photoAt = QPoint((cw - iw) / 2, (ch - ih) / 6);
    // A photo only a few pixels wide leaves no frame; keep one pixel so a picture is written.
    const int cropW = std::max(1, frame.width() * cw / viewW);
    const int cropH = std::max(1, frame.height() * ch / viewH);
    g.crop = QRect((cw - cropW) / 2, (ch - cropH) / 6, cropW, cropH);
    return g;
}

SlotCrop PredictJpgSlotCrop(QSize photo, QSize slot) {
    SlotCrop result;
    // An empty size would lead to divisions by zero further down, so the default result is
    // returned.
    if (photo.isEmpty() || slot.isEmpty())
        return result;
    // The same sizes the fitting reads from its working image and crop view.
    const QSize resampled = ImageProcessor::FitInside(photo, kJpgWorkingSize);
    const QSize shown = ImageProcessor::FitInside(resampled, kCropViewSize);
    const QSize frame = CropFrame(shown.width(), shown.height(), slot.width(), slot.height());
    const CropGeometry g = ComputeCrop(resampled, shown, frame);
    // The crop may reach past the photo, so only the overlap counts as kept. For a 1200 x 800
    // photo at (0, 66) and a 780 x 780 crop at (210, 70), the shares are 0.65 of the width and
    // 0.975 of the height.
    const QRect kept = g.crop & QRect(g.photoAt, resampled);
    result.picture = g.crop.size();
    result.keptWidth = double(kept.width()) / resampled.width();
    result.keptHeight = double(kept.height()) / resampled.height();
    return result;
}

// Checks both types before assigning anything, so a missing type leaves every slot as it was.
// Slots that already have a photo count in this check too. The jpg test comes first and returns,
// so one call raises at most one of the two flags.
bool AssignPhotos(Project& project, JobHost& host) {
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    const TextTable& photos = project.daoruzhaopian_suiListView;
    // With the list emptied, the next import starts again at its first photo.
    if (photos.isEmpty()) {
        project.jpgRoundRobin = 0;
        project.pngRoundRobin = 0;
    }
    bool jpgSlot = false, pngSlot = false, jpgPhoto = false, pngPhoto = false;
    for (int row = 0; row < slots.count(); ++row) {
        const QString type = slotType(slots, row);
        jpgSlot |= type == QLatin1String("jpg");
        pngSlot |= type == QLatin1String("png");
    }
    for (int i = 0; i < photos.count(); ++i) {
        const QString type = photos.subItem(i, PhotoColumn::Type).toLower();
        jpgPhoto |= type == QLatin1String("jpg");
        pngPhoto |= type == QLatin1String("png");
    }
    if (jpgSlot && !jpgPhoto) {
        project.missingJpgPhotoFlag = true;
        return false;
    }
    if (pngSlot && !pngPhoto) {
        project.missingPngPhotoFlag = true;
        return false;
    }
    assignType(project, host, QStringLiteral("jpg"), project.jpgRoundRobin);
    assignType(project, host, QStringLiteral("png"), project.pngRoundRobin);
    return true;
}

// Works through the unfitted jpg slots with three processors: TiffProcessor1 gives the working
// size, TiffProcessor2 resamples to it and later saves, and TiffProcessor_jiancai gives the size
// shown in the crop view. Each failure is reported and skips just that slot.
void FitJpgSlots(Project& project, JobHost& host) {
    TextTable& slots = project.zhaopiandaxiao_suiListView;
    ImageProcessor TiffProcessor1, TiffProcessor2(kThumbnailSize.width(), kThumbnailSize.height()),
        TiffProcessor_jiancai(kCropViewSize.width(), kCropViewSize.height());
    for (int row = 0; row < slots.count(); ++row) {
        if (slots.subItem(row, SlotColumn::Fitted) != QLatin1String("0") ||
            slotType(slots, row) != QLatin1String("jpg"))
            continue;
        host.yield();
        const std::optional<SlotJob> job = prepareSlot(project, host, row);
        if (!job)
            continue;

        // The photo at its working size; only this size is ever decoded.
        TiffProcessor1.setControlSize(kJpgWorkingSize.width(), kJpgWorkingSize.height());
        if (!TiffProcessor1.load(job->photoPath)) {
            reportFailure(host, *job, job->photoPath);
            continue;
        }
        TiffProcessor1.fit();
        if (!TiffProcessor2.openResampleSource(job->photoPath)) {
            reportFailure(host, *job, job->photoPath);
            continue;
        }
        const Result<QImage> resampled =
            TiffProcessor2.resampled(TiffProcessor1.displayedWidth(), TiffProcessor1.displayedHeight());
        if (!resampled) {
            reportFailure(host, *job, job->photoPath);
            continue;
        }
        const QImage& copy = *resampled;

        // The copy as the crop view shows it, and the frame there.
        TiffProcessor_jiancai.setPicture(copy);
        TiffProcessor_jiancai.fit();
        const QSize shown(TiffProcessor_jiancai.displayedWidth(), TiffProcessor_jiancai.displayedHeight());
        const QSize frame = CropFrame(shown.width(), shown.height(), slots.subItemInt(row, SlotColumn::Width),
                                      slots.subItemInt(row, SlotColumn::Height));
        const CropGeometry g = ComputeCrop(copy.size(), shown, frame);

        // Only the part of the work canvas under the crop is painted.
        QImage crop(g.crop.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the fill must come before the drawing; it stays
        // visible wherever the crop reaches past the photo.
        crop.fill(kCanvasColour);
        {
            // The block ends the painter before the image is handed to TiffProcessor2.
            QPainter painter(&crop);
            // Converts canvas to crop coordinates: a photo at (0, 66) under a crop at (210, 70) is
            // drawn at (-210, -4), and what falls outside is clipped.
            painter.drawImage(g.photoAt - g.crop.topLeft(), copy);
        }
        TiffProcessor2.setPicture(crop);
        TiffProcessor2.setJpegQuality(100);
        if (!TiffProcessor2.saveJpeg(job->target)) {
            reportFailure(host, *job, job->target);
            continue;
        }
        // Set only after the file was written, so a failed slot stays open and progress counts
        // finished pictures.
        slots.setSubItem(row, SlotColumn::Fitted, QStringLiteral("1"));
        host.advance();
    }
}

// Draws each photo onto the canvas picture instead of cropping it. One processor does both jobs:
// it first loads the photo to learn its fitted size, then loads the canvas in its place and draws
// the photo file at the top left.
void FitPngSlots(Project& project, JobHost& host) {
    TextTable& slots = project.zhaopiandaxiao_suiListView;
    const QString canvas = DataPath(project, QString::fromLatin1(rel::kPngCanvas));
    ImageProcessor TiffProcessor1;
    for (int row = 0; row < slots.count(); ++row) {
        if (slots.subItem(row, SlotColumn::Fitted) != QLatin1String("0") ||
            slotType(slots, row) != QLatin1String("png"))
            continue;
        host.yield();
        const std::optional<SlotJob> job = prepareSlot(project, host, row);
        if (!job)
            continue;
        TiffProcessor1.setControlSize(kPngWorkingSize.width(), kPngWorkingSize.height());
        if (!TiffProcessor1.load(job->photoPath)) {
            reportFailure(host, *job, job->photoPath);
            continue;
        }
        TiffProcessor1.fit();
        // Must be read before the canvas is loaded, which replaces the picture these sizes belong
        // to.
        const int w = TiffProcessor1.displayedWidth(), h = TiffProcessor1.displayedHeight();
        if (!TiffProcessor1.load(canvas)) {
            reportFailure(host, *job, canvas);
            continue;
        }
        TiffProcessor1.fit();
        if (!TiffProcessor1.drawFile(job->photoPath, 0, 0, w, h, 50)) {
            reportFailure(host, *job, job->photoPath);
            continue;
        }
        if (!TiffProcessor1.savePng(job->target)) {
            reportFailure(host, *job, job->target);
            continue;
        }
        slots.setSubItem(row, SlotColumn::Fitted, QStringLiteral("1"));
        host.advance();
    }
}

// Includes slots without a photo, slots that failed and slots of types that neither fitting loop
// handles.
int UnfittedSlotCount(const Project& project) {
    const TextTable& slots = project.zhaopiandaxiao_suiListView;
    int unfitted = 0;
    for (int row = 0; row < slots.count(); ++row)
        unfitted += slots.subItem(row, SlotColumn::Fitted) == QLatin1String("0") ? 1 : 0;
    return unfitted;
}

// Templates are repeated first because AssignPhotos works on the slot rows as they then stand. If
// a type has no photo, nothing is fitted, not even slots of the other type.
void AssignAndFitPhotos(Project& project, JobHost& host) {
    if (project.useAllPhotos)
        RepeatTemplatesForAllPhotos(project, host);
    if (!AssignPhotos(project, host))
        return;
    FitJpgSlots(project, host);
    FitPngSlots(project, host);
}

} // namespace lumivex
