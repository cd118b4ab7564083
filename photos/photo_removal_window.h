#pragma once

#include "photos/photo_fitting_window.h"
#include "uikit/progress_window.h"

class QTimer;

namespace lumivex {

// Removal of one photo: rows and thumbnail first, then the later thumbnails move down one number,
// with one-second pauses between the steps. While photos remain, the freed slots then take them
// through the assignment and fitting, so the album stays playable; the window closes itself.
class TForm4 : public ProgressWindow {
    Q_OBJECT
  public:
    explicit TForm4(ShellContext& context, QWidget* parent = nullptr);

    // 0-based row of the photo to remove (the hidden Edit1 of the window).
    void setPhotoIndex(int index) { index_ = index; }
    int photoIndex() const { return index_; }

    QTimer* Timer1; // first tick one second after the window opens

  protected:
    void showWork() override;

  private:
    void Timer1Timer();

    QTimer* pauseRenumber_;
    QTimer* pauseAdvance_;
    QTimer* pauseEnd_;
    PhotoFittingSteps fitting_;
    int index_ = -1;
    int maximum_ = 0;
};

} // namespace lumivex
