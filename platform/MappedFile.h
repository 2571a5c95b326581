// A file of the installed program mapped read-only, so that every copy running on one machine
// (a classroom server runs one per pupil) shares its pages instead of keeping a copy of its own.
//
// Only files that cannot change or vanish under the program are mapped: a mapped file whose
// disk goes away (a USB stick pulled out) or that is cut short stops the program in the kernel
// or ends it with SIGBUS. So a file is mapped only when its caller knows it lies in the
// installation's tree (the package's folder on the system's own disk), and only when it is a
// regular file owned by the administrator that nobody else may write, on a file system of the
// machine's own disks (ext4, XFS, Btrfs...: not FAT, exFAT, NTFS, FUSE or a network's) and on
// a disk that is neither removable nor a loop device. A package upgrade replaces such a file by
// a new one (a rename), which leaves the mapped one whole. Everything else (a portable copy on
// a stick, a build folder) is read into memory as before.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace mz {

// Whether a file of that kind, on a file system of that type (statfs's f_type), may be mapped
// by the rule above.
bool MayMapFileOf(const struct stat& st, unsigned long fileSystemType);

class TMappedFile {
  public:
    // The mapping, or nullptr when the file may not or cannot be mapped (missing, not a
    // regular file, empty, not the administrator's, writable by others, on another file system
    // or disk, larger than maxBytes):
    // the caller then reads it as any other file. Never waits on a FIFO or a device.
    static std::shared_ptr<const TMappedFile> Open(const std::string& path, std::uint64_t maxBytes);
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;
    ~TMappedFile();

    std::span<const std::uint8_t> Bytes() const { return FBytes; }

  private:
    explicit TMappedFile(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
    std::span<const std::uint8_t> FBytes;
};

} // namespace mz
