#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumivex {

// The project's version (CMake's project version), as --version prints it.
QString LumivexVersion();

// Without XDG_RUNTIME_DIR (a plain terminal, su, ssh without a session) Qt warns on every start
// and falls back to a shared folder. Sets it to a private folder of ours (0700) instead. Call
// before the application object is made.
void EnsurePrivateRuntimeFolder();

// One option of a program's command line. A List option repeats and also takes every following
// argument that is not an option: "--photo a.jpg b.jpg --photo c.jpg".
struct CommandOption {
    enum Kind { Flag, Value, List };
    QStringList names; // without dashes, the short one first: {"o", "output"}
    Kind kind = Flag;
    QString valueName; // NAME in the help; List options show NAME...
    QString description;
};

// What a program's --help says and which options it takes; --help and --version come with it.
struct ProgramInterface {
    QString program;     // lumivex-render
    QStringList usage;   // synopses, each printed after "Usage: PROGRAM " (then "  or: ")
    QString description; // what the program does, after the usage lines
    QList<CommandOption> options;
    QString trailer; // further sections after the options ("Environment:\n  ...")
};

// QCommandLineParser over a ProgramInterface, printing in the GNU manner: --help and --version on
// standard output, a usage error as one line and a hint on standard error.
class CommandLine {
  public:
    explicit CommandLine(ProgramInterface interface);

    // Parses the arguments (the program's path first). An exit code when the program ends here:
    // 0 after --help or --version, 2 after a wrong option.
    std::optional<int> parse(const QStringList& arguments);

    bool isSet(const QString& name) const { return parser_.isSet(name); }
    QString value(const QString& name) const { return parser_.value(name); }
    QStringList values(const QString& name) const { return parser_.values(name); }
    QStringList positionalArguments() const { return parser_.positionalArguments(); }

    // "PROGRAM: message" and the hint on standard error; returns 2, the exit code of a usage error.
    int usageError(const QString& message) const;
    // The usage lines and the hint on standard error (run without arguments); returns 2.
    int shortUsage() const;

    QString helpText() const;
    QString versionText() const;

  private:
    QString usageText() const;
    QStringList withListValuesSplit(const QStringList& arguments) const;
    const CommandOption* find(const QString& argument) const;

    ProgramInterface interface_;
    QCommandLineParser parser_;
};

} // namespace lumivex
