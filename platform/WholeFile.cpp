#include "platform/WholeFile.h"

#include "platform/Error.h"
#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mz {

namespace {

std::string TooLarge(std::size_t maxBytes) {
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    if (maxBytes >= mebibyte && maxBytes % mebibyte == 0)
        return "trop grand : plus de " + std::to_string(maxBytes / mebibyte) + " Mo";
    return "trop grand : plus de " + std::to_string(maxBytes) + " octets";
}

// Opens `path` for reading without ever waiting: O_NONBLOCK, so that a FIFO or a device at that
// name (with nobody at its other end) cannot hold the program before any window or a signal's
// quit, then a look at what was opened, so only a regular file is ever read. Answers the
// descriptor, none when there is nothing at that name, and throws for anything else.
TFileDescriptor OpenRegular(const std::string& path, struct stat& st, bool missingIsFailure) {
    TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid()) {
        const int error = errno;
        if (!missingIsFailure && (error == ENOENT || error == ENOTDIR)) return fd;
        Fail(MsgCannotOpen(path, error), error);
    }
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) Fail(MsgCannotOpen(path));
    return fd;
}

// Reads the file into `bytes` (a string or a byte vector). Answers false when there is nothing
// at that name and `missingIsFailure` is off; every other failure throws.
template <typename TBytes>
bool ReadInto(const std::string& path, std::size_t maxBytes, bool missingIsFailure, TBytes& bytes) {
    struct stat st;
    const TFileDescriptor file = OpenRegular(path, st, missingIsFailure);
    if (!file.Valid()) return false;
    const int fd = file.Get();
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        Fail(MsgDamagedFile(path, TooLarge(maxBytes)));
    // Read at its size, and one byte more, so its end is seen without growing; a file that
    // grows meanwhile is read on, never more than one byte past the limit, which is enough to
    // tell that it goes beyond it.
    const std::size_t ceiling = maxBytes == NoSizeLimit ? maxBytes : maxBytes + 1;
    std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
    std::size_t used = 0;
    bytes.clear();
    for (;;) {
        if (bytes.size() < used + room) bytes.resize(std::min(used + room, ceiling));
        const ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno; // a stick pulled out: EIO, or ENOTCONN through FUSE
            Fail(MsgCannotOpen(path, error), error);
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        if (used > maxBytes) Fail(MsgDamagedFile(path, TooLarge(maxBytes)));
        if (used == bytes.size()) room = 4096; // grown on disk meanwhile
    }
    bytes.resize(used);
    return true;
}

} // namespace

TFileReader::TFileReader(const std::string& path) : FPath(path) {
    struct stat st;
    FFile = OpenRegular(path, st, true);
    FSize = static_cast<std::uint64_t>(st.st_size);
}

std::size_t TFileReader::Read(std::uint8_t* into, std::size_t n) {
    std::size_t used = 0;
    while (used < n) {
        const ssize_t got = ::read(FFile.Get(), into + used, n - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            Fail(MsgCannotOpen(FPath, error), error);
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
    }
    return used;
}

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
    struct stat st;
    const TFileDescriptor file = OpenRegular(path, st, true);
    const int fd = file.Get();
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) Fail(MsgDamagedFile(path, TooLarge(maxBytes)));
    // Read at the size it had when opened; one that changes meanwhile is read again whole.
    FRead = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(size) + 1);
    std::size_t used = 0;
    for (;;) {
        const ssize_t n = ::read(fd, FRead.get() + used, static_cast<std::size_t>(size) + 1 - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            Fail(MsgCannotOpen(path, error), error);
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
        if (used > size) { // grown meanwhile: the general reader follows it
            std::vector<std::uint8_t> bytes = ReadWholeFile(path, maxBytes);
            FRead = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
            std::memcpy(FRead.get(), bytes.data(), bytes.size());
            used = bytes.size();
            break;
        }
    }
    FBytes = {FRead.get(), used};
}

} // namespace mz
