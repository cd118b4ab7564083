/*
 * Builds the settings panel from a small table: each entry gives one vertical slider and the two
 * labels at its ends. A moved slider goes straight to SetSettingFromBar(), so a change takes
 * effect at once and there is nothing to confirm.
 */
#include "settings/settings_window.h"

#include "model/project.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"

#include <QLabel>
#include <QSlider>

namespace lumivex {

TForm13::TForm13(ShellContext& context, QWidget* parent)
    : SecondaryWindow(context, QStringLiteral("系统设置"), QSize(586, 350), parent, true) {
    auto* panel = new QWidget(this);
    // The style sheet below selects the panel by this name, which keeps its border and background
    // off the child widgets.
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry((586 - 449) / 2, 50, 449, 281);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#Panel1 { background: #1e242f; border: 1px solid #2e3645; "
                                        "border-radius: 8px; } QLabel { background: transparent; }"));

    struct TrackBarLayout {
        SettingBar bar;
        const char* name;
        const char* topLabel;
        const char* bottomLabel;
        int left;
        bool bold;
    };
    const TrackBarLayout layouts[] = {
        {SettingBar::Quality, "suiTrackBar1", "Label1", "Label2", 32, false},
        {SettingBar::TvStandard, "suiTrackBar2", "Label3", "Label4", 216, true},
        {SettingBar::LengthMode, "suiTrackBar3", "Label5", "Label6", 400, false},
    };
    for (const TrackBarLayout& s : layouts) {
        auto* bar = new QSlider(Qt::Vertical, panel);
        bar->setObjectName(QString::fromLatin1(s.name));
        bar->setGeometry(s.left, 48, 18, 200);
        bar->setRange(0, 1);
        bar->setSingleStep(1);
        // A page step of 2 is more than the range, so it is clamped and lands on the other end.
        bar->setPageStep(2);
        bar->setTickPosition(QSlider::NoTicks);
        bar->setInvertedAppearance(true); // position 0 at the top
        // Set before the connection is made, so building the window does not write to the project.
        bar->setValue(0);
        // Indexed by the enum value, as trackBar() expects, so the order of the table rows does
        // not matter.
        bars_[static_cast<size_t>(s.bar)] = bar;

        for (int position : {0, 1}) {
            auto* label = new QLabel(BarLabel(s.bar, position), panel);
            label->setObjectName(QString::fromLatin1(position == 0 ? s.topLabel : s.bottomLabel));
            label->setFont(skin::UiFont(13, s.bold));
            label->setAlignment(Qt::AlignCenter);
            // Centres a 100 pixel label on an 18 pixel bar: for left = 216 it runs from 175 to
            // 275, around the bar's middle at 225.
            label->setGeometry(s.left + 9 - 50, position == 0 ? 24 : 256, 100, 20);
        }
        // The lambda outlives the layout table, so it keeps its own copy of the enum value.
        const SettingBar which = s.bar;
        connect(bar, &QSlider::valueChanged, this,
                [this, which](int position) { SetSettingFromBar(context_.project, which, position); });
    }
}

} // namespace lumivex
