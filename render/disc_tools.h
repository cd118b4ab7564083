#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace lumivex {

// The programs a disc image of `format` is made with: spumux, dvdauthor and genisoimage for
// "DVD", vcdimager for "VCD" and "SVCD"; none for other formats.
QStringList DiscToolsFor(const QString& format);
// Those of them not found on the program search path.
QStringList MissingDiscTools(const QString& format);
// What the user is told when programs are missing: which, and the Debian packages to install.
QString MissingDiscToolsText(const QStringList& missing);

// One run of an authoring program: an argument list (never a shell), optionally its standard
// input from and its standard output to files, and variables added to its environment.
struct DiscToolRun {
    QString program; // a name found on the search path
    QStringList arguments;
    QString workingDirectory;
    QString inputFile, outputFile;
    QStringList environment; // "NAME=value"
};

struct DiscToolOutcome {
    bool started = false;
    bool stopped = false;  // `poll` asked to stop and the program was ended
    int exitCode = -1;     // -1 when it did not start or crashed
    QStringList lastLines; // its last messages, for the error text
    bool ok() const { return started && !stopped && exitCode == 0; }
};

// Runs the program to its end. Each line it writes (to standard error, and to standard output
// when that is not a file; progress lines ended by a carriage return count as lines) goes to
// `line`; between them `poll` is called about ten times a second, and its true ends the program.
DiscToolOutcome RunDiscTool(const DiscToolRun& run, const std::function<void(const QString&)>& line,
                            const std::function<bool()>& poll);

} // namespace lumivex
