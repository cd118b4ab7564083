// Photo entries of the main window: import, the photo strip and the enlarged photo.
#include "app/app_windows.h"
#include "app/main_window.h"

namespace lumivex {

void TForm1::ImportPhotos() {}

void TForm1::RefreshPhotoStrip() {}

void TForm1::ShowEnlargedPhoto(int photoNumber) {
    Q_UNUSED(photoNumber);
}

} // namespace lumivex
