// What tells one version of a file from another without reading it, for what is kept in memory
// while the file it was made from stays the same.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mz {

struct TFileIdentity {
    bool Exists = false; // a regular file; every other field is zero when it is not
    std::uint64_t Device = 0, Inode = 0;
    std::int64_t Size = 0;
    // Both times, in nanoseconds: a copy that keeps the modification time still changes the
    // other, and a file replaced by renaming has another inode.
    std::int64_t ModifiedNs = 0, ChangedNs = 0;
    bool operator==(const TFileIdentity&) const = default;
};

// One stat of the file; a missing file, or anything but a regular file, gives the identity of
// no file.
TFileIdentity FileIdentityOf(const std::string& path);

// A file as it was when something was made from it.
struct TFileSeen {
    std::string Path;
    TFileIdentity Identity;
    bool operator==(const TFileSeen&) const = default;
};

// Whether every file is still as it was seen (one stat each).
bool StillAsSeen(std::span<const TFileSeen> files);

} // namespace mz
