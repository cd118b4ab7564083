#pragma once

#include "model/project.h"

#include <QString>
#include <QTemporaryDir>

namespace lumivex::test {

// A throw-away drive with the supplied data tree installed, and a program folder
// beside it. prepare() points a project at it as the start-up would.
class TempDrive {
  public:
    explicit TempDrive(bool install = true);
    QString drive() const { return dir_.path(); }
    QString dataRoot() const { return dataRoot_; }           // ends in '/'
    QString programFolder() const { return programFolder_; } // ends in '/'
    void prepare(Project& project) const;
    // Writes a file (parents created) and returns its path.
    static QString writeFile(const QString& path, const QByteArray& bytes);

  private:
    QTemporaryDir dir_;
    QString dataRoot_;
    QString programFolder_;
};

} // namespace lumivex::test
