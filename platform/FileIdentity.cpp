/*
 * Turns one stat call into a comparable identity, then checks remembered identities against fresh
 * ones to tell whether files have changed.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace mz {

namespace {
std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
} // namespace

TFileIdentity FileIdentityOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {true,
            static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
}

// An empty list gives true, and a file seen as missing still matches while it stays missing.
bool StillAsSeen(std::span<const TFileSeen> files) {
    for (const TFileSeen& f : files)
        if (!(FileIdentityOf(f.Path) == f.Identity)) return false;
    return true;
}

} // namespace mz
