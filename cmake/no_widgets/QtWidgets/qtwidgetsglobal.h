// Put ahead of Qt's own headers for the core library only: every Qt Widgets
// header includes this one, so a widget include in core stops the build here.
#error "lumivex_core must not use Qt Widgets; put window code in a *_window/_widget/_dialog file"
