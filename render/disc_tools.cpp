/*
 * Knows which external programs each disc format needs, reports the ones not installed, and runs
 * one program to its end. RunDiscTool blocks its caller: it starts the process, then alternates
 * between a short wait, passing on new output lines and asking poll whether to stop. The outcome
 * tells a program that never started from one that was stopped or that ended with an exit code.
 */
#include "render/disc_tools.h"

#include <QProcess>
#include <QStandardPaths>

namespace lumivex {

namespace {

// The Debian package that brings a program.
QString PackageOf(const QString& tool) {
    if (tool == QLatin1String("spumux"))
        return QStringLiteral("dvdauthor");
    return tool;
}

constexpr int kKeptLines = 12;

} // namespace

QStringList DiscToolsFor(const QString& format) {
    if (format == QLatin1String("DVD"))
        return {QStringLiteral("spumux"), QStringLiteral("dvdauthor"), QStringLiteral("genisoimage")};
    if (format == QLatin1String("VCD") || format == QLatin1String("SVCD"))
        return {QStringLiteral("vcdimager")};
    // An unknown format needs no programs, so MissingDiscTools reports nothing missing for it.
    return {};
}

QStringList MissingDiscTools(const QString& format) {
    QStringList missing;
    for (const QString& tool : DiscToolsFor(format))
        if (QStandardPaths::findExecutable(tool).isEmpty())
            missing << tool;
    return missing;
}

QString MissingDiscToolsText(const QStringList& missing) {
    QStringList packages;
    // Programs can share a package: with spumux and dvdauthor both missing, dvdauthor is named
    // once.
    for (const QString& tool : missing)
        if (!packages.contains(PackageOf(tool)))
            packages << PackageOf(tool);
    return QStringLiteral("制作光盘映像需要程序 %1,但系统里找不到。\n请先安装软件包 %2(sudo apt install %3),"
                          "再制作光盘映像。")
        .arg(missing.join(QStringLiteral("、")), packages.join(QStringLiteral("、")),
             packages.join(QLatin1Char(' ')));
}

DiscToolOutcome RunDiscTool(const DiscToolRun& run, const std::function<void(const QString&)>& line,
                            const std::function<bool()>& poll) {
    DiscToolOutcome outcome;
    const QString path = QStandardPaths::findExecutable(run.program);
    if (path.isEmpty()) {
        outcome.lastLines << QStringLiteral("%1：找不到程序").arg(run.program);
        return outcome;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : run.environment) {
        // Splits at the first "=", so a value may contain further ones.
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    if (!run.workingDirectory.isEmpty())
        process.setWorkingDirectory(run.workingDirectory);
    // Without an input file the program reads end of file at once and cannot hang waiting for
    // input.
    if (!run.inputFile.isEmpty())
        process.setStandardInputFile(run.inputFile);
    else
        process.setStandardInputFile(QProcess::nullDevice());
    // When standard output is the product, messages come from standard error alone; otherwise both
    // channels are merged and read as one.
    if (!run.outputFile.isEmpty())
        process.setStandardOutputFile(run.outputFile, QIODevice::Truncate);
    else
        process.setProcessChannelMode(QProcess::MergedChannels);

    QByteArray pending;
    // Passes on complete lines and leaves an unfinished one in pending for the next call, or
    // flushes it when all is set. A carriage return ends a line too, so "10%\r20%\n30" gives 10%
    // and 20% and keeps 30. Decoding whole lines avoids splitting a multibyte character between
    // two reads.
    auto take = [&](bool all) {
        pending +=
            run.outputFile.isEmpty() ? process.readAllStandardOutput() : process.readAllStandardError();
        for (;;) {
            qsizetype end = -1;
            for (qsizetype i = 0; i < pending.size(); ++i)
                if (pending[i] == '\n' || pending[i] == '\r') {
                    end = i;
                    break;
                }
            if (end < 0 && !(all && !pending.isEmpty()))
                break;
            const QString text = QString::fromLocal8Bit(end < 0 ? pending : pending.left(end)).trimmed();
            pending.remove(0, end < 0 ? pending.size() : end + 1);
            if (text.isEmpty())
                continue;
            outcome.lastLines << text;
            if (outcome.lastLines.size() > kKeptLines)
                outcome.lastLines.removeFirst();
            if (line)
                line(text);
        }
    };

    process.start(path, run.arguments);
    if (!process.waitForStarted(30000)) {
        outcome.lastLines << QStringLiteral("%1: %2").arg(run.program, process.errorString());
        return outcome;
    }
    outcome.started = true;
    while (process.state() != QProcess::NotRunning) {
        // Returns early when the program ends; otherwise poll is asked about ten times a second.
        process.waitForFinished(100);
        take(false);
        if (poll && poll()) {
            // Waits after the kill so that the process is normally gone before the caller touches
            // its files.
            process.kill();
            process.waitForFinished(30000);
            outcome.stopped = true;
            return outcome;
        }
    }
    // Fetches the output since the last round, including a last line without a line end.
    take(true);
    // A crash has no meaningful exit code and is reported as -1.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return outcome;
}

} // namespace lumivex
