// An open file descriptor with exactly one owner, closed exactly once: by Close(), which tells
// whether the system finished the file, or else when its owner ends. A move hands it on and
// leaves nothing behind to close, so a number the system has since given to another file is
// never closed by mistake.
#pragma once

#include <cstdint>
#include <span>

namespace mz {

class TFileDescriptor {
  public:
    TFileDescriptor() = default;
    // Takes `fd` (or -1, nothing: what a failed open answers).
    explicit TFileDescriptor(int fd) noexcept : FFd(fd) {}
    TFileDescriptor(TFileDescriptor&& other) noexcept : FFd(other.Release()) {}
    TFileDescriptor& operator=(TFileDescriptor&& other) noexcept;
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    // Closes what is still open, leaving errno as it was: an error being reported keeps its
    // reason.
    ~TFileDescriptor();

    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    // Closes now. False, with errno, when the system reports that it could not finish the file
    // (data written that may not have reached the disk); true when there was nothing to close.
    bool Close() noexcept;
    // Hands the descriptor over without closing it.
    int Release() noexcept;

  private:
    int FFd = -1;
};

// Writes all of `bytes` to `fd`, through interrupted and partial writes. False, with errno, when
// the system refuses the rest.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);

} // namespace mz
