// Music and lyric entries of the main window.
#include "app/app_windows.h"
#include "app/main_window.h"

namespace lumivex {

void TForm1::suiButton4Click() {}

void TForm1::suiButton5Click() {}

} // namespace lumivex
