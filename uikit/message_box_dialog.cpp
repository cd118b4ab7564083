/*
 * Shows a modal question with one or two buttons and turns the way it was closed into a button
 * number. The constructor builds the fixed parts once; ask() fills in the texts through
 * setMessage(), runs the modal loop and maps its result, so one box can serve several questions in
 * turn.
 */
#include "uikit/message_box_dialog.h"

#include "uikit/skin.h"

#include <QLabel>
#include <QPushButton>

namespace lumivex {

MessageBoxDialog::MessageBoxDialog(ShellContext& context, QWidget* parent)
    : SecondaryWindow(context, QString(), QSize(400, 180), parent) {
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("Label_text"));
    text_->setGeometry(24, 50, 352, 74);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    text_->setFont(skin::UiFont(14));
    text_->setStyleSheet(QStringLiteral("background: transparent;"));
    button1_ = new QPushButton(this);
    button1_->setObjectName(QStringLiteral("Button1"));
    button2_ = new QPushButton(this);
    button2_->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {button1_, button2_}) {
        b->setFont(skin::UiFont(13));
        b->setFixedSize(96, 30);
    }
    button1_->setDefault(true);
    connect(button1_, &QPushButton::clicked, this, [this] { done(1); });
    connect(button2_, &QPushButton::clicked, this, [this] { done(2); });
}

void MessageBoxDialog::setMessage(const QString& caption, const QString& text, const QStringList& buttons) {
    setWindowTitle(caption);
    text_->setText(text);
    // Captions past the second are ignored, and an empty list still yields one button with the
    // default caption.
    buttonCount_ = buttons.size() >= 2 ? 2 : 1;
    button1_->setText(buttons.value(0, QStringLiteral("确定")));
    button2_->setText(buttons.value(1));
    button2_->setVisible(buttonCount_ == 2);
    const int y = 134;
    if (buttonCount_ == 2) {
        // Two buttons sit 10 pixels either side of the centre of the 400 wide window: x 94 to 190
        // and 210 to 306.
        button1_->move(200 - 96 - 10, y);
        button2_->move(200 + 10, y);
    } else {
        button1_->move(200 - 48, y);
    }
}

int MessageBoxDialog::ask(const QString& caption, const QString& text, const QStringList& buttons) {
    setMessage(caption, text, buttons);
    const int result = exec();
    // A rejected dialog returns 0, which becomes 1 or 2 according to the buttons shown.
    return result == 1 || result == 2 ? result : buttonCount_;
}

} // namespace lumivex
