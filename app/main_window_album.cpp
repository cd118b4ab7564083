// Album preview and the render entries of the main window.
#include "app/app_windows.h"
#include "app/main_window.h"

namespace lumivex {

void TForm1::RenderEntry(const QString& format) {
    Q_UNUSED(format);
}

void TForm1::StartPreview() {}

void TForm1::StopPreview() {}

} // namespace lumivex
