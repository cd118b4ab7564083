#pragma once

#include <QString>
#include <QTemporaryDir>

namespace lumivex::test {

// A folder on a disk of its own of `bytes` bytes (a tmpfs), to see what a program does when the
// disk fills up. Mounting takes root; where that is not given (or the system refuses mounts),
// mounted() is false and why() says so. Unmounted with the object.
class SmallDisk {
  public:
    explicit SmallDisk(qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};

} // namespace lumivex::test
