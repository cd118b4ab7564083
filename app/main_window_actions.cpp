// Operations behind the main window's menu entries and buttons, one file per feature
// (main_window_templates, _photos, _media, _album); the settings entry lives here.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "settings/settings_window.h"

namespace lumivex {

void TForm1::OpenSettings() {
    if (!windows_)
        return;
    windows_->form13->exec();
    RefreshStatusPanel(); // the panel shows quality and TV standard
}

} // namespace lumivex
