// lumivex-install-data: creates the supplied data tree. Its options and help are in Interface() below.
#include "platform/command_line.h"
#include "storage/data_install.h"
#include "storage/install_layout.h"
#include "storage/paths.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

// Builds the supplied data tree from the command line: main settles a target drive and a source
// folder, hands both to InstallDataTree with the program folder derived from the drive, and turns
// its Result into a message and an exit code, 0 for success and 1 for failure.
lumivex::ProgramInterface Interface() {
    using O = lumivex::CommandOption;
    return {
        QStringLiteral("lumivex-install-data"),
        {QStringLiteral("[DRIVE] [--source DIR]")},
        QStringLiteral(
            "Creates the supplied part of the Lumivex data tree under DRIVE (the data root "
            "DRIVE/mp_picN/mp_pic/) and the two folders y_w_x2/y_w_x1 and y_w_x2/y_w_x2 beside the "
            "programs. It may be run any number of times: it adds what is missing and never deletes "
            "anything. DRIVE is $LUMIVEX_DRIVE when set, else ~/.local/share/lumivex."),
        {
            {{QStringLiteral("source")},
             O::Value,
             QStringLiteral("DIR"),
             QStringLiteral("copy the supplied data from DIR instead of the installed copy")},
        },
        QStringLiteral("Environment:\n"
                       "  LUMIVEX_DRIVE  the default DRIVE\n"),
    };
}

} // namespace

int main(int argc, char** argv) {
    lumivex::EnsurePrivateRuntimeFolder();
    QCoreApplication app(argc, argv);
    lumivex::CommandLine cl(Interface());
    // A value from parse is the exit code of a run that is already over, so nothing is installed.
    if (const std::optional<int> done = cl.parse(app.arguments()))
        return *done;
    // Both defaults are set first and an argument replaces them; the program folder is derived
    // only afterwards, so it follows the drive finally chosen.
    QString drive = lumivex::DefaultDrive();
    QString source = lumivex::BuiltInDataSource();
    if (cl.isSet(QStringLiteral("source")))
        source = cl.value(QStringLiteral("source"));
    // As before, the last DRIVE given counts.
    if (!cl.positionalArguments().isEmpty())
        drive = cl.positionalArguments().constLast();
    QTextStream err(stderr), out(stdout);
    const QString programFolder = lumivex::ProgramFolder(drive);
    // On success the Result holds the data root's path, which is printed below; on failure its
    // detail() goes to stderr.
    const lumivex::Result<QString> dataRoot = lumivex::InstallDataTree(drive, source, programFolder);
    if (!dataRoot) {
        err << "lumivex-install-data: " << dataRoot.detail() << "\n";
        return 1;
    }
    out << QStringLiteral("程序数据已安装到 %1\n").arg(*dataRoot);
    return 0;
}
