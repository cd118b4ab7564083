#pragma once

namespace lumivex {

class Project;
class JobHost;

// Asks before removing one photo / all photos; true when the user chose removal.
bool ConfirmRemovePhoto(JobHost& host);
bool ConfirmRemoveAllPhotos(JobHost& host);

// Frees the slots that hold photo `index` (0-based). Slots of later photos keep
// their state and follow their photo's new number.
void FreeSlotsOfPhoto(Project& project, int index);

// Removes photo `index` (0-based) from both photo lists, deletes its thumbnail and
// moves the thumbnails of later photos down one number (both extensions).
// Progress: range 0 ... photo count, ending at the maximum.
void RemovePhotoRows(Project& project, int index, JobHost& host);
// The two halves of RemovePhotoRows, so the removal window can pause between them.
// First: range 0 ... photo count, the thumbnail deleted, the rows removed, one step.
void RemovePhotoRow(Project& project, int index, JobHost& host);
// Then: thumbnails "pic" + (k + 1) become "pic" + k for k from `number` on.
void MoveThumbnailsDown(Project& project, int number, JobHost& host);

// Both steps of removing one photo. Does nothing for an index out of range.
void RemovePhoto(Project& project, int index, JobHost& host);

// Clears both photo lists, frees every slot, empties the thumbnail folder and
// restarts the assignment's rotation.
void RemoveAllPhotos(Project& project);

} // namespace lumivex
