// lumivex-install-data [DRIVE] [--source DIR]: creates the supplied data tree.
#include "storage/data_install.h"
#include "storage/install_layout.h"
#include "storage/paths.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString drive = lumivex::DefaultDrive();
    QString source = lumivex::BuiltInDataSource();
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr), out(stdout);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--source") && i + 1 < args.size()) {
            source = args[++i];
        } else if (args[i] == QLatin1String("-h") || args[i] == QLatin1String("--help")) {
            out << "usage: lumivex-install-data [DRIVE] [--source DIR]\n";
            return 0;
        } else if (args[i].startsWith(QLatin1Char('-'))) {
            err << "lumivex-install-data: unknown option " << args[i] << "\n";
            return 2;
        } else {
            drive = args[i];
        }
    }
    const QString programFolder = lumivex::ProgramFolder(drive);
    const lumivex::Result<QString> dataRoot = lumivex::InstallDataTree(drive, source, programFolder);
    if (!dataRoot) {
        err << "lumivex-install-data: " << dataRoot.detail() << "\n";
        return 1;
    }
    out << "Data tree installed at " << *dataRoot << "\n";
    return 0;
}
