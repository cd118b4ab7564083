#pragma once

#include <QDialog>

namespace lumivex {

class TitleBarWidget;
struct ShellContext;

// Base of every secondary window: borderless, fixed client size set on every show, centred on
// the first show, standard title bar. Shown modally with exec(); closing ends the modal loop.
class SecondaryWindow : public QDialog {
    Q_OBJECT
  public:
    SecondaryWindow(ShellContext& context, const QString& caption, QSize size, QWidget* parent = nullptr,
                    bool withBackingLabel = false);

    QSize clientSize() const { return size_; }
    TitleBarWidget* titleBar() const { return titleBar_; }

  protected:
    // The window's own show work, run after the title bar is laid out.
    virtual void showWork() {}
    void showEvent(QShowEvent* event) override;

    ShellContext& context_;

  private:
    QSize size_;
    TitleBarWidget* titleBar_;
    bool centred_ = false;
};

} // namespace lumivex
