// One running copy per data folder: two copies writing the same settings, slots and scratch
// files would undo each other's work. The lock is a record lock on a file in the folder; the
// system lets go of it when its process ends in any way, so a crashed copy never blocks the
// next start.
#pragma once

#include "platform/FileDescriptor.h"

#include <string>
#include <sys/types.h>

namespace mz {

class TInstanceLock {
  public:
    TInstanceLock() = default;

    // Takes the folder's lock. False only when another live process holds it; a folder where
    // no lock file can be made is not locked and does not stop the program.
    bool Acquire(const std::string& folder);
    // The process holding the lock after a refused Acquire, or 0 when the system cannot say.
    pid_t Holder() const { return FHolder; }

    static constexpr const char* FileName = "mazurelle.lock";

  private:
    TFileDescriptor FFile; // open while the lock is held
    pid_t FHolder = 0;
};

} // namespace mz
