// Template entries of the main window: import, removal, template pages, status panel, template preview.
#include "app/app_windows.h"
#include "app/main_window.h"

namespace lumivex {

void TForm1::suiButton2Click() {}

void TForm1::suiButton41Click() {}

void TForm1::suiButton42Click() {}

void TForm1::RefreshStatusPanel() {}

} // namespace lumivex
