// Render entries of the main window: checks, the output name, the render window, the result.
#include "app/app_windows.h"
#include "app/main_window.h"

namespace lumivex {

void TForm1::RenderEntry(const QString& format) {
    Q_UNUSED(format);
}

} // namespace lumivex
