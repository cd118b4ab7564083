/*
 * Creates the main window first, then builds each secondary window with the main window as owner,
 * and finally hands some windows pointers to others. The main window gets the pointer to this
 * object last, when all the window members are filled in.
 */
#include "app/app_windows.h"

#include "app/intro_window.h"
#include "app/main_window.h"
#include "lyrics/lyric_import_window.h"
#include "lyrics/lyric_preview_window.h"
#include "lyrics/lyric_window.h"
#include "music/mp3_analysis_window.h"
#include "music/music_window.h"
#include "photos/photo_fitting_window.h"
#include "photos/photo_import_window.h"
#include "photos/photo_removal_window.h"
#include "render/render_window.h"
#include "settings/settings_window.h"
#include "templates/template_import_window.h"
#include "templates/template_removal_window.h"
#include "uikit/shell_context.h"

namespace lumivex {

namespace {
// The new window is left to the owner passed to its constructor; the order list only records the
// pointer and frees nothing.
template <typename W> W* Make(ShellContext& context, QWidget* owner, std::vector<QWidget*>& order) {
    auto* w = new W(context, owner);
    order.push_back(w);
    return w;
}
} // namespace

AppWindows::AppWindows(ShellContext& context) {
    form1 = std::make_unique<TForm1>(context);
    order_.push_back(form1.get());
    // Set before the secondary windows are built, so their constructors already find the picture
    // store in the context.
    context.pictureStore = form1->pictureStore();
    QWidget* owner = form1.get(); // secondary windows belong to the main window and die with it
    form2 = Make<TForm2>(context, owner, order_);
    form3 = Make<TForm3>(context, owner, order_);
    form4 = Make<TForm4>(context, owner, order_);
    form5 = Make<TForm5>(context, owner, order_);
    form6 = Make<TForm6>(context, owner, order_);
    form7 = Make<TForm7>(context, owner, order_);
    form8 = Make<TForm8>(context, owner, order_);
    form10 = Make<TForm10>(context, owner, order_);
    form11 = Make<TForm11>(context, owner, order_);
    form12 = Make<TForm12>(context, owner, order_);
    form13 = Make<TForm13>(context, owner, order_);
    frmMain = Make<TfrmMain>(context, owner, order_);
    form17 = Make<TForm17>(context, owner, order_);
    form7->setAnalysisWindow(form10);
    form8->setImportWindow(form11);
    form8->setPreviewWindow(form12);
    // The callback keeps a raw pointer to the main window, which is valid for as long as form3
    // exists because form3 belongs to it.
    form3->connectWindows(form4, form5, [main = form1.get()] { main->RefreshPhotoStrip(); });
    form1->setWindows(this);
}

// Defined here, where TForm1 is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
AppWindows::~AppWindows() = default;

} // namespace lumivex
