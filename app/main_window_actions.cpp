// Operations behind the main window's menu entries and buttons. The ones whose feature is
// not built yet do nothing; each feature fills in its own function here.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "settings/settings_window.h"

namespace lumivex {

void TForm1::suiButton2Click() {}

void TForm1::ImportPhotos() {}

void TForm1::suiButton4Click() {}

void TForm1::suiButton5Click() {}

void TForm1::OpenSettings() {
    if (windows_)
        windows_->form13->exec();
}

void TForm1::RenderEntry(const QString& format) {
    Q_UNUSED(format);
}

void TForm1::StartPreview() {}

void TForm1::StopPreview() {}

void TForm1::suiButton41Click() {}

void TForm1::suiButton42Click() {}

void TForm1::ShowEnlargedPhoto(int photoNumber) {
    Q_UNUSED(photoNumber);
}

} // namespace lumivex
