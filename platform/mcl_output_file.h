#pragma once

// The file the encoder writes, with room kept to finish it: a file whose disk fills up is of use
// only when its end (an MP4's index, an AVI's) can still be written, so space for that end is set
// aside while the file grows and given back when the disk is full.

#include "model/error.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct AVIOContext;

namespace lumivex {

class MclOutputFile {
  public:
    // Space kept for a file's end: a base for its headers and what the muxer holds back, and so
    // much per packet written (an MP4's index takes up to 32 bytes a packet, an AVI's 16).
    static constexpr std::int64_t kBaseReserve = 256 * 1024;
    static constexpr std::int64_t kReservePerPacket = 40;

    // Creates or truncates `path` for writing. A Write error with the system's reason when it
    // cannot be opened.
    static Result<std::unique_ptr<MclOutputFile>> open(const std::string& path);
    ~MclOutputFile(); // closes the file (and the context) when close() was not called
    MclOutputFile(const MclOutputFile&) = delete;
    MclOutputFile& operator=(const MclOutputFile&) = delete;

    // The context FFmpeg writes and seeks the file through; owned by this object.
    AVIOContext* io() const { return io_; }

    // Keeps the space for the end of a file of `packets` packets. When the disk has no room for
    // it, or a write found the disk full, the space kept is given back for the file's end and
    // diskFull() is true from then on: the file should be ended now.
    void keepSpaceFor(std::int64_t packets);
    bool diskFull() const { return diskFull_; }

    // Writes what is buffered and closes the file: 0, or FFmpeg's error code of the first write
    // that failed.
    int close();

  private:
    MclOutputFile() = default;
    static int write(void* opaque, std::uint8_t* data, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    void releaseReserve();

    int fd_ = -1;
    int reserveFd_ = -1;        // a file without a name in the same folder, holding the space
    std::int64_t reserved_ = 0; // bytes it holds
    std::atomic<bool> diskFull_{false};
    bool synced_ = false; // the disk was asked once to settle freed space
    AVIOContext* io_ = nullptr;
};

} // namespace lumivex
