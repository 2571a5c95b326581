#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace mz {

TInstanceLock::~TInstanceLock() {
    if (FFile >= 0) close(FFile);
}

bool TInstanceLock::Acquire(const std::string& folder) {
    if (FFile >= 0) return true;
    FHolder = 0;
    const std::string path = folder + "/" + FileName;
    // No link followed: the file is only ever this program's own.
    const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (file < 0) return true;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(file, F_SETLK, &whole) == 0) {
        FFile = file;
        return true;
    }
    const bool held = errno == EACCES || errno == EAGAIN;
    if (held) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fcntl(file, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) FHolder = probe.l_pid;
    }
    close(file);
    return !held; // a file system without record locks does not stop the program either
}

} // namespace mz
