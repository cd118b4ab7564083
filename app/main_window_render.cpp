// Render entries of the main window: checks, the output name, the render window, the result.
#include "app/app_windows.h"
#include "app/main_window.h"
#include "model/project.h"
#include "model/user_dialogs.h"
#include "music/clock.h"
#include "render/disc_author.h"
#include "render/render_checks.h"
#include "render/render_format.h"
#include "render/render_output.h"
#include "render/render_window.h"
#include "uikit/gui_job_host.h"
#include "uikit/shell_context.h"
#include "uikit/skin.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace lumivex {

void TForm1::buildDiscImage() {
    // Under the render entries, above the slogan.
    CheckBox_guangpan = new QCheckBox(QStringLiteral("同时制作光盘映像"), this);
    CheckBox_guangpan->setObjectName(QStringLiteral("CheckBox_guangpan"));
    CheckBox_guangpan->setAccessibleName(CheckBox_guangpan->text());
    CheckBox_guangpan->setToolTip(QStringLiteral("制作 VCD、SVCD、DVD 时,同时制作可以刻录的光盘映像"));
    CheckBox_guangpan->setFont(skin::UiFont(12, true));
    CheckBox_guangpan->setStyleSheet(
        QStringLiteral("QCheckBox { color: #e8ecf2; background: transparent; }"));
    CheckBox_guangpan->setGeometry(752, 456, 140, 20);
    // Set before the connection, so taking over the project's value does not count as a click.
    CheckBox_guangpan->setChecked(context_.project.discImage);
    connect(CheckBox_guangpan, &QCheckBox::toggled, this, &TForm1::DiscImageToggled);
}

// RenderEntry() reads this flag when a render is started, so a change counts from the next one.
void TForm1::DiscImageToggled(bool on) {
    context_.project.discImage = on;
}

// Runs one render from the menu entry to the result message. All checks and questions come before
// runJob(), so any refusal up to there ends the entry with nothing rendered. An unknown format or
// missing windows_ ends it silently.
void TForm1::RenderEntry(const QString& format) {
    const std::optional<RenderFormat> renderFormat = RenderFormatFor(format);
    if (!renderFormat || !windows_)
        return;
    Project& p = context_.project;
    GuiJobHost host(context_.dialogs);
    if (!CheckRenderEntry(p, format, host))
        return;
    // The tick alone is not enough: for a format that is no disc format it is ignored, and the
    // disc checks are skipped.
    const bool disc = p.discImage && IsDiscFormat(format);
    if (disc && !CheckDiscEntry(p, format, host))
        return;
    const QString caption = QStringLiteral("制作 %1 相册").arg(format);
    const QStringList ok{QStringLiteral("确定")};
    // The format's extension is cut after its first character, the dot: ".mpg" gives "mpg" and the
    // filter "MPG 文件 (*.mpg)".
    const QString ext = renderFormat->extension.mid(1);
    const QString chosen = context_.dialogs.getSaveFileName(
        QStringLiteral("保存相册"), QStringLiteral("%1 文件 (*.%2)").arg(ext.toUpper(), ext));
    if (chosen.isEmpty())
        return;

    // The render reads the inputs while it writes the album: an input as the output is refused.
    const QString output = QFileInfo(RenderOutputPath(chosen, *renderFormat)).absoluteFilePath();
    if (const QString input = InputAtOutputPath(p, output); !input.isEmpty()) {
        host.showMessage(caption,
                         QStringLiteral("不能把相册保存为正在使用的文件:\n%1\n请另选一个文件名。")
                             .arg(QDir::toNativeSeparators(input)),
                         ok);
        return;
    }
    // Tested before the replace question, because a folder exists too and the user would otherwise
    // be asked to replace it.
    if (QFileInfo(output).isDir()) {
        host.showMessage(caption, QStringLiteral("%1 是一个文件夹,请另选一个文件名。").arg(output), ok);
        return;
    }
    // Empty when no disc image is wanted; the loop below passes over an empty name.
    const QString image = disc ? DiscImagePath(output, format) : QString();
    // Album and disc image are asked about separately, each only if it already exists. Any answer
    // but 是 to either one gives up the whole render, not just that file.
    for (const QString& file : {output, image})
        if (!file.isEmpty() && QFileInfo::exists(file) &&
            host.showMessage(
                caption, QStringLiteral("文件 %1 已经存在,要替换它吗?").arg(QDir::toNativeSeparators(file)),
                {QStringLiteral("是"), QStringLiteral("否")}) != 1)
            return;

    TfrmMain* window = windows_->frmMain;
    // The window gets the name as it was chosen, so the paths shown afterwards are taken from
    // result rather than from output.
    const RenderJob::Result result = window->runJob(format, chosen);
    const QStringList folderButtons{QStringLiteral("打开文件夹"), QStringLiteral("确定")};
    QString shown, text, discLine;
    if (result.ok()) {
        // Puts the length into the project, where ClockText() below reads it; each branch that
        // goes on to the final message has to do this first, or the message would show an earlier
        // length.
        FramesToClock(p, result.frames);
        shown = result.outputPath;
        text = QStringLiteral("相册制作完成。\n文件: %1\n时长: %2");
        // A .cue image comes with a second file, so both are named: "my.album.cue" is listed with
        // "my.album.bin", since completeBaseName() drops only the last extension.
        if (!result.discPath.isEmpty() && result.discPath.endsWith(QLatin1String(".cue")))
            discLine = QStringLiteral("\n光盘映像: %1 和 %2")
                           .arg(QDir::toNativeSeparators(result.discPath),
                                QFileInfo(result.discPath).completeBaseName() + QStringLiteral(".bin"));
        else if (!result.discPath.isEmpty())
            discLine = QStringLiteral("\n光盘映像: ") + QDir::toNativeSeparators(result.discPath);
        else if (disc && result.discStopped)
            discLine = QStringLiteral("\n光盘映像已停止制作,没有生成光盘映像。");
        else if (disc)
            discLine = QStringLiteral("\n光盘映像没有制作成功。");
    } else if (result.stopped && !result.partialPath.isEmpty()) {
        // A stopped render that left a usable part goes on to the same message, with the frames
        // actually written as its length.
        FramesToClock(p, result.framesWritten);
        shown = result.partialPath;
        text = QStringLiteral("已停止制作。已制作的部分保存在:\n%1\n时长: %2");
    } else if (result.stopped) {
        host.showMessage(caption, QStringLiteral("已停止制作,没有生成文件。"), ok);
        return;
    } else {
        return; // the render window has shown the error with its log
    }
    // Both values go in with a single arg() call, so a path that itself contains %2 is not filled
    // in again; discLine is added afterwards and is not searched for place marks at all.
    if (host.showMessage(caption, text.arg(QDir::toNativeSeparators(shown), ClockText(p)) + discLine,
                         folderButtons) != 1)
        return;
    // Reached only with the first button, 打开文件夹. It opens the folder holding the album or the
    // saved part, and does nothing if no openUrl is set.
    if (context_.openUrl)
        context_.openUrl(QUrl::fromLocalFile(QFileInfo(shown).absolutePath()));
}

} // namespace lumivex
