/*
 * Builds a fixed-size panel of caption and value labels from one static table, followed by two
 * centred lines about the supported formats. The table's value names become the labels' object
 * names, and value() finds the labels again by them, so no label pointers are stored. showStatus()
 * and showInitialValues() write through that lookup.
 */
#include "preview/template_status_widget.h"

#include "preview/template_status.h"
#include "uikit/skin.h"

#include <QLabel>

namespace lumivex {

namespace {
constexpr int kRowHeight = 30;
constexpr int kTop = 12;
const QString kYellow = QStringLiteral("#ffd83a");
} // namespace

// Returns a reference to an array of nine, so range loops know its length; the table is built
// once, on the first call.
const TemplateStatusPanel::Row (&TemplateStatusPanel::Rows())[9] {
    static const Row rows[9] = {
        {"Label19", "模版总数:", "000"},     {"Label20", "选中模版:", "000"},
        {"Label21", "需要照片:", "000"},     {"Label24", "模版时长:", "00:00"},
        {"Label23", "质量效果:", "高质量"},  {"Label22", "PAL/NTSC:", "PAL"},
        {"Label27", "使用音乐:", "000"},     {"Label26", "使用歌词:", "000"},
        {"Label_shape", "相册画面:", "4:3"},
    };
    return rows;
}

TemplateStatusPanel::TemplateStatusPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Panel7"));
    setAccessibleName(QStringLiteral("模板状态"));
    // A QWidget subclass needs this attribute to paint the background and border of its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#Panel7 { background: %1; border: 1px solid %2; } QLabel { color: %3; "
                                 "background: transparent; }")
                      .arg(skin::kWindow.name(), skin::kLine.name(), kYellow));
    resize(139, 338 + kRowHeight); // the album shape row below the eight of the panel
    int top = kTop;
    int index = 0;
    for (const Row& r : Rows()) {
        auto* caption = new QLabel(QString::fromUtf8(r.caption), this);
        caption->setObjectName(QStringLiteral("Label_status%1").arg(++index));
        caption->setAccessibleName(caption->text());
        caption->setFont(skin::UiFont(13, true));
        caption->setGeometry(8, top, 74, kRowHeight - 6);
        auto* value = new QLabel(QString::fromUtf8(r.initial), this);
        value->setObjectName(QString::fromLatin1(r.value));
        value->setAccessibleName(value->text());
        value->setFont(skin::UiFont(13));
        value->setGeometry(82, top, 54, kRowHeight - 6);
        top += kRowHeight;
    }
    // Every format the album can be made in, MP4 and AVI too.
    for (const char* text : {"模版支持类型", "VCD SVCD DVD AVI MP4"}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setObjectName(QStringLiteral("Label_status%1").arg(++index));
        label->setAccessibleName(label->text());
        // The format list has 20 characters and gets the smaller font; the heading above it has 6
        // and keeps 13.
        label->setFont(skin::UiFont(label->text().size() > 16 ? 11 : 13, true));
        label->setAlignment(Qt::AlignCenter);
        // After nine rows top is 12 + 9 * 30 = 282, so the two lines start at 290 and 316.
        label->setGeometry(4, top + 8, 131, kRowHeight - 6);
        top += kRowHeight - 4;
    }
}

// A name without a label gives null, so the names used in showStatus() have to match those in
// Rows() exactly.
QLabel* TemplateStatusPanel::value(const char* name) const {
    return findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void TemplateStatusPanel::showStatus(const TemplateStatus& s) {
    // Pointers into s avoid copying the texts; they are used within this call alone.
    const std::pair<const char*, const QString*> values[] = {
        {"Label19", &s.Label19}, {"Label20", &s.Label20}, {"Label21", &s.Label21},
        {"Label24", &s.Label24}, {"Label23", &s.Label23}, {"Label22", &s.Label22},
        {"Label27", &s.Label27}, {"Label26", &s.Label26}, {"Label_shape", &s.shape},
    };
    for (const auto& [name, text] : values) {
        QLabel* label = value(name);
        label->setText(*text);
        label->setAccessibleName(*text);
    }
}

void TemplateStatusPanel::showInitialValues() {
    for (const Row& r : Rows()) {
        QLabel* label = value(r.value);
        label->setText(QString::fromUtf8(r.initial));
        label->setAccessibleName(label->text());
    }
}

} // namespace lumivex
