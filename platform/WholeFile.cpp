#include "platform/WholeFile.h"

#include "platform/Error.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace mz {

namespace {

std::string TooLarge(std::size_t maxBytes) {
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    if (maxBytes >= mebibyte && maxBytes % mebibyte == 0)
        return "trop grand : plus de " + std::to_string(maxBytes / mebibyte) + " Mo";
    return "trop grand : plus de " + std::to_string(maxBytes) + " octets";
}

// Reads the file into `bytes` (a string or a byte vector). Answers false when there is nothing
// at that name and `missingIsFailure` is off; every other failure throws.
template <typename TBytes>
bool ReadInto(const std::string& path, std::size_t maxBytes, bool missingIsFailure, TBytes& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (!missingIsFailure && (errno == ENOENT || errno == ENOTDIR)) return false;
        Fail(MsgCannotOpen(path));
    }
    struct TCloser {
        int Fd;
        ~TCloser() { ::close(Fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) Fail(MsgCannotOpen(path));
    const bool regular = S_ISREG(st.st_mode);
    if (regular && static_cast<std::uint64_t>(st.st_size) > maxBytes)
        Fail(MsgDamagedFile(path, TooLarge(maxBytes)));
    // A regular file is read at its size (one byte more, so its end is seen without growing);
    // anything else (a pipe) in pieces until it ends. Never more than one byte past the limit,
    // which is enough to tell that the file goes beyond it.
    const std::size_t ceiling = maxBytes == NoSizeLimit ? maxBytes : maxBytes + 1;
    std::size_t room = regular ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
    std::size_t used = 0;
    bytes.clear();
    for (;;) {
        if (bytes.size() < used + room) bytes.resize(std::min(used + room, ceiling));
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(MsgCannotOpen(path));
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        if (used > maxBytes) Fail(MsgDamagedFile(path, TooLarge(maxBytes)));
        if (used == bytes.size()) room = regular ? 4096 : bytes.size(); // grown on disk meanwhile
    }
    bytes.resize(used);
    return true;
}

} // namespace

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    ReadInto(path, maxBytes, true, bytes);
    return bytes;
}

std::string ReadWholeText(const std::string& path, std::size_t maxBytes) {
    std::string text;
    ReadInto(path, maxBytes, true, text);
    return text;
}

std::optional<std::string> ReadWholeTextIfPresent(const std::string& path, std::size_t maxBytes) {
    std::string text;
    if (!ReadInto(path, maxBytes, false, text)) return std::nullopt;
    return text;
}

TWholeFileView::TWholeFileView(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<std::uint64_t>(st.st_size) <= maxBytes) {
            const auto size = static_cast<std::size_t>(st.st_size);
            void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            if (p != MAP_FAILED) {
                FMapping = p;
                FMappedSize = size;
                FBytes = {static_cast<const std::uint8_t*>(p), size};
            }
        }
        ::close(fd);
    }
    // Whatever cannot be mapped (a pipe, an empty or too large file, a failure of any kind)
    // is read, which fails with the right message where it must.
    if (!FMapping) {
        FRead = ReadWholeFile(path, maxBytes);
        FBytes = FRead;
    }
}

TWholeFileView::~TWholeFileView() {
    if (FMapping) ::munmap(FMapping, FMappedSize);
}

} // namespace mz
