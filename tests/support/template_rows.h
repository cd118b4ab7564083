#pragma once

#include "model/project.h"
#include "storage/paths.h"

#include <QDir>
#include <QStringList>

namespace lumivex::test {

// Adds a template row, its folder and its slots ("name:type:width:height", none fitted) the way
// the template import writes them, without a package; returns the template's number.
inline int AddTemplateWithSlots(Project& project, const QStringList& slots) {
    const int n = project.moban_suiListView.count() + 1;
    project.moban_suiListView.append({QString::number(n), QStringLiteral("t%1").arg(n)});
    project.templateCount = n;
    QDir().mkpath(TemplateFolder(project, n));
    for (const QString& slot : slots) {
        const QStringList f = slot.split(QLatin1Char(':'));
        project.zhaopiandaxiao_suiListView.append(
            {QString::number(n), f[0], f[1], f[2], f[3], QStringLiteral("0"), QStringLiteral("0")});
    }
    return n;
}

// `count` JPG slots zp1.jpg, zp2.jpg … of w x h.
inline QStringList JpgSlots(int count, int w, int h) {
    QStringList slots;
    for (int i = 0; i < count; ++i)
        slots << QStringLiteral("zp%1.jpg:jpg:%2:%3").arg(i + 1).arg(w).arg(h);
    return slots;
}

} // namespace lumivex::test
