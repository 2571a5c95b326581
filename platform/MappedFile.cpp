#include "platform/MappedFile.h"

#include "platform/FileDescriptor.h"
#include "platform/WholeFile.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>

namespace mz {

namespace {

// A file system of a machine's own disks, where a package's files live. Those of sticks and
// cards (FAT, exFAT, NTFS, mostly through FUSE) and network ones are not among them.
bool LocalDiskFileSystem(unsigned long type) {
    switch (type) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 alike
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case SQUASHFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// A disk the kernel calls removable (a USB stick, a card), or a loop device, whose image file
// may be cut short under it.
bool RemovableDisk(dev_t device) {
    constexpr unsigned LoopMajor = 7;
    if (major(device) == LoopMajor) return true;
    const std::string sys =
        "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
    try {
        // A partition's own folder has no such file: its disk's, one level up, tells.
        for (const char* at : {"/removable", "/../removable"})
            if (const auto flag = ReadWholeTextIfPresent(sys + at, 4096))
                return flag->starts_with("1");
    } catch (const std::exception&) {
        return true; // unreadable: taken for the worst
    }
    return false;
}

} // namespace

bool MayMapFileOf(const struct stat& st, unsigned long fileSystemType) {
    return S_ISREG(st.st_mode) && st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 &&
           LocalDiskFileSystem(fileSystemType) && !RemovableDisk(st.st_dev);
}

std::shared_ptr<const TMappedFile> TMappedFile::Open(const std::string& path,
                                                     std::uint64_t maxBytes) {
    // The mapping outlives the descriptor: it is closed on the way out.
    const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) return nullptr;
    const int fd = file.Get();
    struct stat st;
    struct statfs fs;
    const bool fits = ::fstat(fd, &st) == 0 && ::fstatfs(fd, &fs) == 0 && st.st_size > 0 &&
                      static_cast<std::uint64_t>(st.st_size) <= maxBytes &&
                      MayMapFileOf(st, static_cast<unsigned long>(fs.f_type));
    void* at = MAP_FAILED;
    // No MAP_POPULATE: only the pages the program reads are ever brought in.
    if (fits) at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (at == MAP_FAILED) return nullptr;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(at),
                                              static_cast<size_t>(st.st_size));
    return std::shared_ptr<const TMappedFile>(new TMappedFile(bytes));
}

TMappedFile::~TMappedFile() {
    ::munmap(const_cast<std::uint8_t*>(FBytes.data()), FBytes.size());
}

} // namespace mz
