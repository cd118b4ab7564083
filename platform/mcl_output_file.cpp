#include "platform/mcl_output_file.h"

#include "platform/system_error_text.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivex {

namespace {

constexpr int kBufferBytes = 64 * 1024;

bool NoSpace(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// A file in `folder` that no other program sees: without a name where the system allows it,
// else named and removed at once (the space stays taken while it is open).
int OpenHiddenFile(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string name = folder + "/.lumivex-space-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

Result<std::unique_ptr<MclOutputFile>> MclOutputFile::open(const std::string& path) {
    std::unique_ptr<MclOutputFile> f(new MclOutputFile());
    f->fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (f->fd_ < 0) {
        const QString why = SystemErrorText(errno);
        return Error{Error::Kind::Write, QString::fromStdString(path),
                     QStringLiteral("无法写入输出文件“%1”：%2").arg(QString::fromStdString(path), why)};
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
    if (buffer)
        f->io_ = avio_alloc_context(buffer, kBufferBytes, 1, f.get(), nullptr, &MclOutputFile::write,
                                    &MclOutputFile::seek);
    if (!f->io_) {
        av_free(buffer);
        return Error{Error::Kind::Memory,
                     {},
                     QStringLiteral("无法写入输出文件“%1”：%2")
                         .arg(QString::fromStdString(path), SystemErrorText(ENOMEM))};
    }
    f->reserveFd_ = OpenHiddenFile(FolderOf(path));
    f->keepSpaceFor(0);
    return f;
}

MclOutputFile::~MclOutputFile() {
    static_cast<void>(close());
}

void MclOutputFile::releaseReserve() {
    if (reserveFd_ < 0)
        return;
    // Truncated before it is closed: the space is free at once, whoever else holds the file.
    static_cast<void>(::ftruncate(reserveFd_, 0));
    ::close(reserveFd_);
    reserveFd_ = -1;
    reserved_ = 0;
}

void MclOutputFile::keepSpaceFor(std::int64_t packets) {
    if (reserveFd_ < 0 || diskFull_)
        return;
    const std::int64_t need = kBaseReserve + packets * kReservePerPacket;
    if (need <= reserved_)
        return;
    // Grown by a quarter at a time, so that a long file asks the disk rarely.
    const std::int64_t size = std::max(need, reserved_ + reserved_ / 4);
    const int rc = ::posix_fallocate(reserveFd_, 0, size);
    if (rc == 0) {
        reserved_ = size;
        return;
    }
    releaseReserve();
    // A filesystem that cannot set space aside writes the file as before.
    if (NoSpace(rc))
        diskFull_ = true;
}

int MclOutputFile::write(void* opaque, std::uint8_t* data, int size) {
    auto* f = static_cast<MclOutputFile*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = ::write(f->fd_, data + done, std::size_t(size - done));
        if (n >= 0) {
            done += int(n);
            continue;
        }
        const int error = errno;
        if (error == EINTR)
            continue;
        if (NoSpace(error)) {
            f->diskFull_ = true;
            if (f->reserveFd_ >= 0) {
                f->releaseReserve();
                continue;
            }
            // Space just freed may need the filesystem's next commit before it can be used.
            if (!f->synced_) {
                f->synced_ = true;
                ::syncfs(f->fd_);
                continue;
            }
        }
        return AVERROR(error);
    }
    return size;
}

std::int64_t MclOutputFile::seek(void* opaque, std::int64_t offset, int whence) {
    auto* f = static_cast<MclOutputFile*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat st {};
        if (::fstat(f->fd_, &st) != 0)
            return AVERROR(errno);
        return st.st_size;
    }
    const off_t at = ::lseek(f->fd_, offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

int MclOutputFile::close() {
    int rc = 0;
    if (io_) {
        avio_flush(io_);
        rc = io_->error;
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    releaseReserve();
    if (fd_ >= 0) {
        if (::close(fd_) != 0 && rc == 0)
            rc = AVERROR(errno);
        fd_ = -1;
    }
    return rc;
}

} // namespace lumivex
