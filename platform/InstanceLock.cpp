#include "platform/InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace mz {

bool TInstanceLock::Acquire(const std::string& folder) {
    if (FFile.Valid()) return true;
    FHolder = 0;
    const std::string path = folder + "/" + FileName;
    // No link followed: the file is only ever this program's own.
    TFileDescriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!file.Valid()) return true;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(file.Get(), F_SETLK, &whole) == 0) {
        FFile = std::move(file);
        return true;
    }
    const bool held = errno == EACCES || errno == EAGAIN;
    if (held) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fcntl(file.Get(), F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            FHolder = probe.l_pid;
    }
    return !held; // a file system without record locks does not stop the program either
}

} // namespace mz
