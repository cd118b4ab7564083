#pragma once

#include <QString>

namespace lumivex {

// Program settings that are not part of an album. Nothing is saved; these are the defaults of a run.
struct AppSettings {
    // Opened by the home hot areas of every title bar and the "view template" button.
    QString homePage = QStringLiteral("https://lumivex.app/");
};

} // namespace lumivex
