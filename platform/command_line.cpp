/*
 * Builds a program's command line from its ProgramInterface: option parsing through
 * QCommandLineParser, and the help, version and error texts. The constructor adds the standard
 * options and registers the whole table; parse then rewrites list options into the repeated form
 * before Qt sees the arguments. The help is made from that same table, so an option added to it is
 * both accepted and listed. EnsurePrivateRuntimeFolder stands apart from this and acts only on the
 * file system and the environment.
 */
#include "platform/command_line.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivex {

namespace {

void Print(FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

// A folder of ours that nobody else can enter: a real directory (not a link), owned by us, 0700.
bool IsPrivateFolder(const QByteArray& path) {
    // With lstat a link under this name is seen as a link and fails the directory test, instead of
    // being followed to a folder elsewhere.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Our own folder with other permission bits is tightened rather than refused: 0755 fails the
    // comparison and chmod makes it 0700.
    return (st.st_mode & 0777) == 0700 || ::chmod(path.constData(), 0700) == 0;
}

// Words of `text` wrapped to `width` columns, every line after the first indented by `indent`.
QString Wrap(const QString& text, int indent, int width) {
    QString out;
    // The caller has already brought the first line to the indent, so counting starts there.
    int column = indent;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        // The 1 is the space before the word: at column 70 of 79 a word of 8 letters still fits,
        // one of 9 wraps. The first word of a line is placed whatever its length, so an overlong
        // word is never split.
        if (column > indent && column + 1 + word.size() > width) {
            out += QLatin1Char('\n') + QString(indent, QLatin1Char(' '));
            column = indent;
        } else if (column > indent) {
            out += QLatin1Char(' ');
            ++column;
        }
        out += word;
        column += int(word.size());
    }
    return out;
}

QString Label(const CommandOption& option) {
    QString label;
    QStringList longNames;
    for (const QString& name : option.names) {
        if (name.size() == 1)
            label += QStringLiteral("-%1, ").arg(name);
        else
            longNames << QStringLiteral("--") + name;
    }
    // Four spaces stand in for "-o, ", which lines up the long names of options with and without a
    // short one.
    if (label.isEmpty())
        label = QStringLiteral("    ");
    label += longNames.join(QStringLiteral(", "));
    if (option.kind == CommandOption::Value)
        label += QLatin1Char(' ') + option.valueName;
    else if (option.kind == CommandOption::List)
        label += QLatin1Char(' ') + option.valueName + QStringLiteral("...");
    return label;
}

const QList<CommandOption>& StandardOptions() {
    static const QList<CommandOption> options{
        {{QStringLiteral("h"), QStringLiteral("help")},
         CommandOption::Flag,
         {},
         QStringLiteral("show this help and exit")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         CommandOption::Flag,
         {},
         QStringLiteral("show the version and exit")},
    };
    return options;
}

} // namespace

QString LumivexVersion() {
    return QStringLiteral(LUMIVEX_VERSION);
}

void EnsurePrivateRuntimeFolder() {
    // A value already set is kept; an empty one counts as unset.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // The user id gives each user a separate name, and later runs find the same folder again.
    QByteArray folder =
        QFile::encodeName(QDir::tempPath()) + "/lumivex-runtime-" + QByteArray::number(::geteuid());
    // An existing folder is the usual case after the first run; whether it may be used is decided
    // by the check that follows.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return;
    if (!IsPrivateFolder(folder)) {
        // Someone else holds that name: a fresh folder of our own.
        folder = QFile::encodeName(QDir::tempPath()) + "/lumivex-runtime-XXXXXX";
        // mkdtemp makes the folder with mode 0700 and writes the final name over the X's in place,
        // so folder then holds what setenv needs.
        if (::mkdtemp(folder.data()) == nullptr)
            return;
    }
    ::setenv("XDG_RUNTIME_DIR", folder.constData(), 1);
}

CommandLine::CommandLine(ProgramInterface interface) : interface_(std::move(interface)) {
    // Has to come before the loop, which registers the options, and puts help and version last in
    // the help text.
    interface_.options += StandardOptions();
    // Reads "-oNAME" as option o with the value NAME, which find and withListValuesSplit count on
    // too.
    parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    for (const CommandOption& option : std::as_const(interface_.options)) {
        QCommandLineOption qt(option.names, option.description);
        // The value name is what makes Qt expect a value; an option without one is a plain switch.
        if (option.kind != CommandOption::Flag)
            qt.setValueName(option.valueName);
        parser_.addOption(qt);
    }
}

const CommandOption* CommandLine::find(const QString& argument) const {
    for (const CommandOption& option : interface_.options) {
        for (const QString& name : option.names) {
            // A one-letter name matches as a prefix, so "-oNAME" finds o. A long name must match
            // whole or up to "=": "--output=x" finds output, "--out" does not.
            if (name.size() == 1 ? argument.startsWith(QLatin1Char('-') + name) &&
                                       !argument.startsWith(QStringLiteral("--"))
                                 : argument == QStringLiteral("--") + name ||
                                       argument.startsWith(QStringLiteral("--") + name + QLatin1Char('=')))
                return &option;
        }
    }
    return nullptr;
}

// "--photo a b --music c" becomes "--photo a --photo b --music c", which QCommandLineParser takes.
QStringList CommandLine::withListValuesSplit(const QStringList& arguments) const {
    QStringList out;
    // Kept with its dashes, ready to be put before each further value; while it is empty, bare
    // arguments pass through as positional ones.
    QString list; // the List option whose values are being read
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A lone "-" is a value, not an option, and the program's path at index 0 is neither.
        const bool isOption = i > 0 && a.size() > 1 && a.startsWith(QLatin1Char('-'));
        if (i == 0 || a == QLatin1String("--")) {
            // From "--" on everything is positional, so the rest is copied unchanged, the "--"
            // included.
            out += i == 0 ? QStringList{a} : arguments.mid(i);
            if (i > 0)
                break;
            continue;
        }
        // In "--photo a b" the a was taken together with its option, so only b arrives here and
        // gets a "--photo" of its own.
        if (!isOption) {
            if (!list.isEmpty())
                out << list;
            out << a;
            continue;
        }
        list.clear();
        out << a;
        const CommandOption* option = find(a);
        // A value inside the argument ("--format=DVD", "-oNAME") needs no following one.
        const bool inlineValue =
            a.contains(QLatin1Char('=')) || (!a.startsWith(QStringLiteral("--")) && a.size() > 2);
        if (!option || option->kind == CommandOption::Flag)
            continue;
        // The last name is used because names holds the short one first; with the dashes added it
        // must be a long name.
        if (option->kind == CommandOption::List)
            list = QStringLiteral("--") + option->names.constLast();
        const bool nextIsOption = i + 1 < arguments.size() && arguments[i + 1].size() > 1 &&
                                  arguments[i + 1].startsWith(QLatin1Char('-'));
        // A value option takes the next argument whatever it is; a list stops at the next option.
        if (!inlineValue && i + 1 < arguments.size() &&
            (option->kind == CommandOption::Value || !nextIsOption))
            out << arguments[++i];
    }
    return out;
}

std::optional<int> CommandLine::parse(const QStringList& arguments) {
    const QStringList expanded = withListValuesSplit(arguments);
    if (!parser_.parse(expanded)) {
        const QStringList unknown = parser_.unknownOptionNames();
        // Without an unknown name the fault is another one, such as a missing value, and Qt's own
        // text describes it.
        if (unknown.isEmpty())
            return usageError(parser_.errorText());
        // Named as typed: "--bad-option", not Qt's "bad-option".
        const QString name = unknown.constFirst();
        QString typed = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        // "--bad=1" is found here and cut to "--bad". For "-xz" with only z unknown nothing
        // matches, and the "-z" made above stays.
        for (const QString& a : arguments)
            if (a == QStringLiteral("-") + name || a == QStringLiteral("--") + name ||
                a.startsWith(QStringLiteral("--") + name + QLatin1Char('=')))
                typed = a.section(QLatin1Char('='), 0, 0);
        return usageError(QStringLiteral("unknown option '%1'").arg(typed));
    }
    // Help is looked at first, so it wins when both options are given.
    if (parser_.isSet(QStringLiteral("help"))) {
        Print(stdout, helpText());
        return 0;
    }
    if (parser_.isSet(QStringLiteral("version"))) {
        Print(stdout, versionText());
        return 0;
    }
    return std::nullopt;
}

int CommandLine::usageError(const QString& message) const {
    // Both texts go in through one arg call, so a "%1" within the message, which can quote what
    // the user typed, is not replaced in turn.
    Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(interface_.program, message));
    return 2;
}

int CommandLine::shortUsage() const {
    Print(stderr, usageText() + QStringLiteral("Try '%1 --help'.\n").arg(interface_.program));
    return 2;
}

// "Usage: PROGRAM SYNOPSIS", then "  or:  PROGRAM SYNOPSIS": one line each, as help2man reads them.
QString CommandLine::usageText() const {
    QString text;
    for (int i = 0; i < interface_.usage.size(); ++i)
        text += (i == 0 ? QStringLiteral("Usage: ") : QStringLiteral("  or:  ")) + interface_.program +
                QLatin1Char(' ') + interface_.usage[i] + QLatin1Char('\n');
    return text;
}

QString CommandLine::helpText() const {
    QString text = usageText();
    // Blank lines separate paragraphs; simplified turns the line breaks inside one into spaces, so
    // it is wrapped afresh.
    for (const QString& paragraph : interface_.description.split(QStringLiteral("\n\n")))
        text += Wrap(paragraph.simplified(), 0, 79) + QLatin1Char('\n') + QLatin1Char('\n');
    text += QStringLiteral("Options:\n");
    int width = 0;
    for (const CommandOption& option : interface_.options)
        width = std::max(width, int(Label(option).size()));
    // The 4 is two spaces before the label and two after it. With "-v, --version" (13) as the
    // longest label the column is 17, and the indented label of 15 just fits; the limit of 30
    // keeps one long label from pushing all descriptions to the right.
    width = std::min(width + 4, 30);
    for (const CommandOption& option : interface_.options) {
        const QString label = QStringLiteral("  ") + Label(option);
        text += label;
        if (label.size() + 2 > width) // too long for the column: the description on its own line
            text += QLatin1Char('\n') + QString(width, QLatin1Char(' '));
        else
            text += QString(width - label.size(), QLatin1Char(' '));
        text += Wrap(option.description, width, 79) + QLatin1Char('\n');
    }
    if (!interface_.trailer.isEmpty())
        text += QLatin1Char('\n') + interface_.trailer;
    return text;
}

QString CommandLine::versionText() const {
    return QStringLiteral("%1 %2\n"
                          "Copyright (C) 2026 the Lumivex developers.\n"
                          "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
                          "This is free software: you are free to change and redistribute it.\n"
                          "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(interface_.program, LumivexVersion());
}

} // namespace lumivex
