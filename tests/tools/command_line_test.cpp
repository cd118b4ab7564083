// The programs' command lines: the shared parser, and the three tools as a user types them.
#include "platform/command_line.h"
#include "support/build_paths.h"
#include "support/media_tools.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivex::test {
namespace {

// A made-up program with each kind of option: two lists, two single values and a flag. One of the
// values has a short and a long name, so the tests can give it under one and read it under the
// other.
ProgramInterface Interface() {
    using O = CommandOption;
    return {QStringLiteral("tool"),
            {QStringLiteral("--photo FILE... -o NAME")},
            QStringLiteral("Does things."),
            {{{QStringLiteral("photo")}, O::List, QStringLiteral("FILE"), QStringLiteral("photos")},
             {{QStringLiteral("music")}, O::List, QStringLiteral("MP3"), QStringLiteral("songs")},
             {{QStringLiteral("format")}, O::Value, QStringLiteral("FORMAT"), QStringLiteral("format")},
             {{QStringLiteral("all")}, O::Flag, {}, QStringLiteral("all of them")},
             {{QStringLiteral("o"), QStringLiteral("output")},
              O::Value,
              QStringLiteral("NAME"),
              QStringLiteral("out")}},
            {}};
}

// A list option goes on taking words until another option comes; after that, loose words are
// positional. An option that needs a value takes the next word whatever it looks like, so
// "--format -x" sets the format to "-x".
TEST(CommandLine, ListOptionsTakeEveryFollowingValueAndRepeat) {
    // Each case names only what it expects to be set; an empty list or string means the option was
    // not given.
    struct Case {
        const char* name;
        QStringList args;
        QStringList photos, music, positional;
        QString format, output;
    } cases[] = {
        {"values follow the option",
         {"--photo", "a", "b", "--music", "m", "-o", "x"},
         {"a", "b"},
         {"m"},
         {},
         {},
         "x"},
        {"the option repeats",
         {"--photo", "a", "--music", "m", "--photo", "b", "c"},
         {"a", "b", "c"},
         {"m"},
         {},
         {},
         {}},
        {"a value option ends the list",
         {"--photo", "a", "--format", "DVD", "b"},
         {"a"},
         {},
         {"b"},
         "DVD",
         {}},
        {"a flag ends the list", {"--photo", "a", "--all", "b"}, {"a"}, {}, {"b"}, {}, {}},
        {"inline values", {"--photo=a", "b", "--format=AVI", "-oname"}, {"a", "b"}, {}, {}, "AVI", "name"},
        {"a value may look like an option",
         {"--format", "-x", "--output", "--all"},
         {},
         {},
         {},
         "-x",
         "--all"},
        {"the last value counts", {"--format", "VCD", "--format", "DVD"}, {}, {}, {}, "DVD", {}},
        {"after -- everything is positional",
         {"--photo", "a", "--", "--photo", "b"},
         {"a"},
         {},
         {"--photo", "b"},
         {},
         {}},
        {"names with spaces and colons",
         {"--photo", "x:y.jpg", "my photo.jpg"},
         {"x:y.jpg", "my photo.jpg"},
         {},
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser for each case, so values from the one before cannot add to its lists.
        CommandLine cl(Interface());
        // parse() returns its error, so an empty result means success. The program name goes in
        // front because the parser expects a whole command line, name included.
        ASSERT_FALSE(cl.parse(QStringList{QStringLiteral("tool")} + c.args).has_value());
        EXPECT_EQ(cl.values(QStringLiteral("photo")), c.photos);
        EXPECT_EQ(cl.values(QStringLiteral("music")), c.music);
        EXPECT_EQ(cl.positionalArguments(), c.positional);
        EXPECT_EQ(cl.value(QStringLiteral("format")), c.format);
        // Asked for by the long name even where the case wrote -o or the joined form -oname.
        EXPECT_EQ(cl.value(QStringLiteral("output")), c.output);
    }
}

// The help and version options are not declared in Interface(), yet they must be listed with the
// others.
TEST(CommandLine, HelpListsEveryOptionOnce) {
    const QString help = CommandLine(Interface()).helpText();
    EXPECT_TRUE(
        help.startsWith(QStringLiteral("Usage: tool --photo FILE... -o NAME\nDoes things.\n\nOptions:\n")))
        << help.toStdString();
    // The two leading spaces tie each label to its line in the option list; without them "--photo
    // FILE..." would also match the usage line and count twice.
    for (const char* label : {"  --photo FILE...", "  --format FORMAT", "  --all", "  -o, --output NAME",
                              "  -h, --help", "  -v, --version"})
        EXPECT_EQ(help.count(QLatin1String(label)), 1) << label << "\n" << help.toStdString();
    // No line may be longer than 79 characters, so the descriptions have to be wrapped.
    for (const QString& line : help.split(QLatin1Char('\n')))
        EXPECT_LE(line.size(), 79) << line.toStdString();
}

// The tools are run as built programs from the build folder, so these tests need them to be built
// first.
QString ToolPath(const char* name) {
    return BinaryDir() + QStringLiteral("/bin/") + QLatin1String(name);
}

TEST(ToolOptions, VersionHelpAndAWrongOptionAsEveryToolAnswersThem) {
    // An empty folder serves as the drive for all runs, which makes anything a tool writes there
    // visible at the end.
    QTemporaryDir drive;
    const QStringList env{QStringLiteral("LUMIVEX_DRIVE=") + drive.path()};
    for (const char* tool : {"lumivex-render", "lumivex-pack", "lumivex-install-data"}) {
        SCOPED_TRACE(tool);
        // Version and help are answers, not errors: exit code 0, text on standard output and
        // nothing in the error text.
        const ToolResult version = RunTool(ToolPath(tool), {QStringLiteral("--version")}, env);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(
            QString::fromUtf8(version.stdOut)
                .startsWith(QLatin1String(tool) + QLatin1Char(' ') + LumivexVersion() + QLatin1Char('\n')))
            << version.output.toStdString();
        EXPECT_EQ(version.errorText, QString());

        const ToolResult help = RunTool(ToolPath(tool), {QStringLiteral("--help")}, env);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(
            QString::fromUtf8(help.stdOut).startsWith(QStringLiteral("Usage: ") + QLatin1String(tool)))
            << help.output.toStdString();
        EXPECT_TRUE(QString::fromUtf8(help.stdOut).contains(QLatin1String("-v, --version")));
        EXPECT_EQ(help.errorText, QString());

        // One line of error and the hint; nothing else, and nothing done.
        const ToolResult bad = RunTool(ToolPath(tool), {QStringLiteral("--bad-option")}, env);
        // A wrong command line ends with 2, and the whole error text is compared, so one extra
        // line would fail the test.
        EXPECT_EQ(bad.exitCode, 2);
        EXPECT_EQ(bad.errorText, QLatin1String(tool) +
                                     QStringLiteral(": unknown option '--bad-option'\nTry '") +
                                     QLatin1String(tool) + QStringLiteral(" --help'.\n"));
        EXPECT_TRUE(bad.stdOut.isEmpty());
    }
    // Checked once after all three tools, so it covers the version and help runs as well as the
    // refused ones.
    EXPECT_TRUE(QDir(drive.path()).isEmpty()) << "a refused run installed data";
}

// Beyond unknown options, each tool has rules of its own: required options, allowed values, the
// number of arguments and which options go with which command. All of them have to end in the same
// form, the tool's name, one line of error and the hint.
TEST(ToolOptions, WrongValuesAndArgumentsAreOneLineAndAHint) {
    QTemporaryDir drive;
    const QStringList env{QStringLiteral("LUMIVEX_DRIVE=") + drive.path()};
    // Each command line has one mistake, so the expected text does not depend on which check runs
    // first. The "Missing value" lines are full sentences with a full stop, unlike the others, and
    // are compared as they stand.
    struct Case {
        const char* tool;
        QStringList args;
        QString error;
    } cases[] = {
        {"lumivex-render", {"--template", "a.mpg", "--format", "DVD"}, "-o NAME is required"},
        {"lumivex-render", {"--format", "BLURAY", "-o", "x"}, "--format must be VCD, SVCD, DVD, MP4 or AVI"},
        {"lumivex-render", {"--format", "DVD", "-o", "x", "stray"}, "unexpected argument stray"},
        {"lumivex-render", {"--format"}, "Missing value after '--format'."},
        {"lumivex-pack", {"pack", "src"}, "pack needs SOURCE_DIR and OUT.mpg"},
        {"lumivex-pack", {"inspect", "a.mpg", "--no-preview"}, "--preview and --no-preview belong to pack"},
        {"lumivex-pack", {"unpack", "a.mpg"}, "unknown command 'unpack'"},
        {"lumivex-install-data", {"--source"}, "Missing value after '--source'."},
    };
    for (const Case& c : cases) {
        // The expected error serves as the name of the case in a failure report.
        SCOPED_TRACE(c.error.toStdString());
        const ToolResult r = RunTool(ToolPath(c.tool), c.args, env);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.errorText, QLatin1String(c.tool) + QStringLiteral(": ") + c.error +
                                   QStringLiteral("\nTry '") + QLatin1String(c.tool) +
                                   QStringLiteral(" --help'.\n"));
    }
    // Without arguments the usage and the hint, as a failure.
    const ToolResult bare = RunTool(ToolPath("lumivex-pack"), {}, env);
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_TRUE(bare.errorText.startsWith(QStringLiteral("Usage: lumivex-pack pack SOURCE_DIR OUT.mpg")));
    // The usage has one line for each form of the command, and the further ones begin with "or:".
    EXPECT_TRUE(bare.errorText.contains(QStringLiteral("  or:  lumivex-pack extract PKG DIR\n")));
}

} // namespace
} // namespace lumivex::test
