#include "platform/MappedFile.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mz {

std::shared_ptr<const TMappedFile> TMappedFile::Open(const std::string& path,
                                                     std::uint64_t maxBytes) {
    // The mapping outlives the descriptor: it is closed on the way out.
    const TFileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.Valid()) return nullptr;
    struct stat st;
    const bool fits = ::fstat(file.Get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                      static_cast<std::uint64_t>(st.st_size) <= maxBytes && st.st_uid == 0 &&
                      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    void* at = MAP_FAILED;
    // No MAP_POPULATE: only the pages the program reads are ever brought in.
    if (fits)
        at = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, file.Get(), 0);
    if (at == MAP_FAILED) return nullptr;
    const std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(at),
                                              static_cast<size_t>(st.st_size));
    return std::shared_ptr<const TMappedFile>(new TMappedFile(bytes));
}

TMappedFile::~TMappedFile() {
    ::munmap(const_cast<std::uint8_t*>(FBytes.data()), FBytes.size());
}

} // namespace mz
