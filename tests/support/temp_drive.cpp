/*
 * Builds a temporary folder holding a program folder and, on request, the installed data tree,
 * then points projects at both. Setup failures throw from the constructor.
 */
#include "support/temp_drive.h"

#include "storage/data_install.h"
#include "support/build_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace lumivex::test {

TempDrive::TempDrive(bool install) {
    if (!dir_.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    programFolder_ = dir_.path() + QStringLiteral("/program/");
    QDir().mkpath(programFolder_);
    // Without an install this is only a path, and nothing creates the folder; an install replaces
    // it with the root InstallDataTree returns.
    dataRoot_ = dir_.path() + QStringLiteral("/mp_pic1/mp_pic/");
    if (install) {
        const Result<QString> r =
            InstallDataTree(dir_.path(), SourceDir() + QStringLiteral("/data/root"), programFolder_);
        if (!r)
            throw std::runtime_error(r.detail().toStdString());
        dataRoot_ = *r;
    }
}

void TempDrive::prepare(Project& project) const {
    project.form1.Edit3 = dataRoot_;
    project.programFolder = programFolder_;
}

QString TempDrive::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // Taking fewer bytes than given throws just like a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

} // namespace lumivex::test
