#pragma once

#include <QWidget>
#include <memory>
#include <vector>

namespace lumivex {

struct ShellContext;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm10;
class TForm11;
class TForm12;
class TForm13;
class TfrmMain;
class TForm17;

// Every window of the program, created once in the fixed order (the main window first) and
// kept until exit.
struct AppWindows {
    explicit AppWindows(ShellContext& context);
    ~AppWindows();
    AppWindows(const AppWindows&) = delete;
    AppWindows& operator=(const AppWindows&) = delete;

    std::unique_ptr<TForm1> form1;
    TForm2* form2;
    TForm3* form3;
    TForm4* form4;
    TForm5* form5;
    TForm6* form6;
    TForm7* form7;
    TForm8* form8;
    TForm10* form10;
    TForm11* form11;
    TForm12* form12;
    TForm13* form13;
    TfrmMain* frmMain;
    TForm17* form17;

    // The windows in creation order.
    std::vector<QWidget*> inOrder() const { return order_; }

  private:
    std::vector<QWidget*> order_;
};

} // namespace lumivex
