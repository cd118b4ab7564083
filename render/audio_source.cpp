#include "render/audio_source.h"

#include "model/project.h"
#include "render/render_session.h"
#include "storage/paths.h"
#include "templates/package_reader.h"

#include <QFileInfo>

namespace lumivex {

namespace {

void CutOutTemplateSong(RenderSession& s, int n) {
    Project& p = s.project;
    const TextTable& used = p.form7.suiListView2;
    const TextTable& selection = p.form7.suiListView4;
    if (n >= used.count())
        return;
    const QString name = used.subItem(n, 0), type = used.subItem(n, 1);
    if (!IsSafeFileName(name + QLatin1Char('.') + type)) {
        s.lstProgress.append(QStringLiteral("Error: unsafe song name %1").arg(name));
        return;
    }
    const QString target =
        ProgramPath(p, QString::fromLatin1(rel::kSongCache)) + name + QLatin1Char('.') + type;
    if (QFileInfo::exists(target))
        return;
    const int templateRow = selection.subItemInt(n, 2);
    const int songRow = selection.subItemInt(n, 3);
    if (templateRow < 0 || templateRow >= p.moban_suiListView.count() || songRow < 0 ||
        songRow >= p.yinyue_suiListView.count()) {
        s.lstProgress.append(QStringLiteral("Error: song %1 names no template song.").arg(name));
        return;
    }
    const QString package = p.moban_suiListView.subItem(templateRow, 8);
    QString why;
    if (!CutEmbeddedFile(package, p.yinyue_suiListView.subItem(songRow, 2).toLongLong(),
                         p.yinyue_suiListView.subItem(songRow, 3).toLongLong(), target, &why))
        s.lstProgress.append(
            QStringLiteral("Error: cannot cut song %1 out of %2: %3").arg(name, package, why));
    s.processEvents();
}

} // namespace

void FillAudioList(RenderSession& s) {
    Project& p = s.project;
    const TextTable& selection = p.form7.suiListView4;
    for (int row = 0; row < selection.count(); ++row)
        s.ListBox2.append(selection.caption(row));
    if (p.form7.suiListView2.isEmpty())
        return;
    for (int n = 0; n < selection.count(); ++n) {
        if (selection.subItem(n, 1) != QLatin1String("1"))
            continue;
        p.currentSongIndex = n;
        CutOutTemplateSong(s, n);
    }
}

void AnswerAudioSource(RenderSession& s, MclSource* source, int index) {
    std::string name;
    if (s.audioList && MclListGetName(s.audioList, index, name))
        MclSourceSetFile(source, name);
    else
        MclSourceFinished(source);
}

} // namespace lumivex
