#include "platform/FileDescriptor.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace mz {

TFileDescriptor& TFileDescriptor::operator=(TFileDescriptor&& other) noexcept {
    if (this != &other) {
        Close();
        FFd = other.Release();
    }
    return *this;
}

TFileDescriptor::~TFileDescriptor() {
    const int error = errno;
    Close();
    errno = error;
}

bool TFileDescriptor::Close() noexcept {
    // Released whatever close answers: on Linux the number is free again even after EINTR, and
    // closing it a second time could close a file opened meanwhile.
    const int fd = Release();
    return fd < 0 || ::close(fd) == 0;
}

int TFileDescriptor::Release() noexcept {
    return std::exchange(FFd, -1);
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO; // nothing taken, and no reason given
        if (n <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace mz
