#include "platform/FileTransaction.h"

#include "platform/Error.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace mz {

namespace {

TFileStepHook StepHook;
int StepNumber = 0;
bool FallbackForced = false;
bool PlainRenamesForced = false;
bool UsedExchange = false;

// Every file-system step goes through here first, so a test can fail or kill at any of them.
// A refusal fails as a disk that no longer answers would.
bool Step(const char* what) {
    ++StepNumber;
    if (StepHook && !StepHook(StepNumber, what)) {
        errno = EIO;
        return false;
    }
    return true;
}

// Fails naming `path`, with the reason the system gave for the last step.
[[noreturn]] void FailWriting(const std::string& path, int error) {
    Fail(MsgCannotWrite(path, error), error);
}

// The mode a new file gets from the user's umask, as an ordinary create would give it.
mode_t FileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file system that cannot sync (EINVAL) is taken as it is rather than refusing every write.
bool Sync(int fd) {
    return ::fsync(fd) == 0 || errno == EINVAL;
}

bool SyncFolder(const std::string& folder) {
    TFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.Valid() && Sync(fd.Get());
}

std::string ParentOf(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

std::string NameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Writes one file fresh into the open folder `dirFd`: O_EXCL and O_NOFOLLOW, so whatever sits
// at that name already (a link above all) is never opened.
bool WriteFresh(int dirFd, const std::string& name, const std::vector<std::uint8_t>& bytes,
                bool durable) {
    if (!Step("open")) return false;
    TFileDescriptor fd(::openat(dirFd, name.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, FileMode()));
    if (!fd.Valid()) return false;
    if (!Step("write") || !WriteAll(fd.Get(), bytes)) return false;
    if (durable && (!Step("fsync") || !Sync(fd.Get()))) return false;
    return Step("close") && fd.Close();
}

int RenameAt2(const std::string& from, const std::string& to, unsigned flags) {
    return static_cast<int>(
        ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags));
}

bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Moves `from` to `to`, a name that must be free. File systems served through FUSE (ntfs-3g,
// exfat-fuse: the NTFS and exFAT sticks of many families) refuse RENAME_NOREPLACE with EINVAL;
// there a plain rename follows a look at `to`. The names are the program's own fresh ones and
// the instance lock keeps every other copy of it away, so nobody else takes `to` meanwhile.
bool RenameToFreeName(const std::string& from, const std::string& to) {
    if (!PlainRenamesForced) {
        if (RenameAt2(from, to, RENAME_NOREPLACE) == 0) return true;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
    }
    if (Exists(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

// A copy of the file or link `name` of the folder `from` into the open folder `dirFd`.
bool CopyEntry(const std::string& from, int dirFd, const std::string& name) {
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(from.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<size_t>(n) >= target.size()) return false;
        target.resize(static_cast<size_t>(n));
        return ::symlinkat(target.c_str(), dirFd, name.c_str()) == 0;
    }
    TFileDescriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!in.Valid() || ::fstat(in.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(in.Get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return WriteFresh(dirFd, name, bytes, true);
}

// A second name, in the open folder `dirFd`, for the entry `name` of the folder `from`; on a
// file system without hard links (exFAT, FAT), or where the system refuses one to a file of
// somebody else's, a copy.
bool CarryOver(const std::string& from, int dirFd, const std::string& name) {
    if (::linkat(AT_FDCWD, from.c_str(), dirFd, name.c_str(), 0) == 0) return true;
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EXDEV &&
        errno != EMLINK)
        return false;
    return CopyEntry(from, dirFd, name);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The names of the temporary folders kept beside `folder`: ".<name>.new-XXXXXX" for the new
// set being written (after the exchange it holds the old set), ".<name>.old-XXXXXX" for the
// old set moved aside by the fallback.
std::string LeftoverPrefix(const std::string& folder, const char* kind) {
    return "." + NameOf(folder) + "." + kind + "-";
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool NamedLikeOneOf(const std::string& name, const std::vector<TFileContents>& files) {
    for (const TFileContents& f : files)
        if (SameTextAscii(name, f.Name)) return true;
    return false;
}

// Moves the folders a leftover holds into `folder` where that name is free (they are nobody's
// but the user's), then removes the leftover.
void Dispose(const std::string& leftover, const std::string& folder) {
    if (!IsLink(leftover) && IsFolder(folder) && !IsLink(folder))
        for (const std::string& name : Entries(leftover)) {
            const std::string inside = leftover + "/" + name;
            if (IsFolder(inside) && !IsLink(inside) && !Exists(folder + "/" + name))
                ::rename(inside.c_str(), (folder + "/" + name).c_str());
        }
    std::error_code ec;
    fs::remove_all(leftover, ec); // never follows a link: it removes the link itself
}

// Builds the new set in a fresh folder beside `folder`; answers its path, empty on failure
// (nothing of it left behind).
std::string BuildBeside(const std::string& folder, const std::vector<TFileContents>& files) {
    std::string pattern = ParentOf(folder) + "/" + LeftoverPrefix(folder, "new") + "XXXXXX";
    if (!Step("mkdtemp") || !::mkdtemp(pattern.data())) return {};
    const std::string staging = pattern;
    auto fail = [&] {
        const int error = errno;
        std::error_code ec;
        fs::remove_all(staging, ec);
        errno = error;
        return std::string();
    };
    struct stat old;
    if (::lstat(folder.c_str(), &old) == 0 && S_ISDIR(old.st_mode))
        ::chmod(staging.c_str(), old.st_mode & 07777);
    TFileDescriptor dir(::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.Valid()) return fail();
    for (const TFileContents& f : files)
        if (!WriteFresh(dir.Get(), f.Name, f.Bytes, true)) return fail();
    // What else the old folder holds stays: files and links as second names of the same data.
    // Through a link to a folder nothing is carried: the link is replaced, its target is left.
    if (!IsLink(folder))
        for (const std::string& name : Entries(folder)) {
            if (NamedLikeOneOf(name, files)) continue;
            const std::string from = folder + "/" + name;
            if (IsFolder(from) && !IsLink(from)) continue; // moved after the swap
            if (!Step("link") || !CarryOver(from, dir.Get(), name)) return fail();
        }
    if (!Step("fsync folder") || !Sync(dir.Get())) return fail();
    return staging;
}

// A fresh temporary file beside `path`, open for writing (invalid, with errno, when none could
// be made), and its name.
struct TTemporaryFile {
    TFileDescriptor File;
    std::string Path;
};
TTemporaryFile MakeTemporaryBeside(const std::string& path, TTemporaryName naming) {
    const std::string stem = ParentOf(path) + "/." + NameOf(path) + ".";
    TTemporaryFile made;
    if (naming == TTemporaryName::Random) {
        std::string pattern = stem + "XXXXXX";
        made.File = TFileDescriptor(::mkostemp(pattern.data(), O_CLOEXEC));
        made.Path = pattern;
        return made;
    }
    // O_EXCL refuses an existing file or link, so nothing prepared by someone else is ever
    // written through; leftovers of a killed run only move the number on.
    const std::string numbered = stem + std::to_string(::getpid()) + "-";
    for (int n = 0; n < 100 && !made.File.Valid(); ++n) {
        made.Path = numbered + std::to_string(n) + ".tmp";
        made.File = TFileDescriptor(
            ::open(made.Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!made.File.Valid() && errno != EEXIST) break;
    }
    return made;
}

} // namespace

void WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes,
                        bool durable, TTemporaryName naming) {
    StepNumber = 0;
    // Only a file or a link is ever replaced: a device, a pipe or a folder at that name is not
    // the program's to take away.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        Fail(MsgCannotWrite(path));
    const std::string folder = ParentOf(path);
    if (!Step("mkstemp")) FailWriting(path, errno);
    TTemporaryFile made = MakeTemporaryBeside(path, naming);
    TFileDescriptor& fd = made.File;
    if (!fd.Valid()) FailWriting(path, errno);
    const std::string& temporary = made.Path;
    const bool written =
        ::fchmod(fd.Get(), FileMode()) == 0 && Step("write") && WriteAll(fd.Get(), bytes) &&
        (!durable || (Step("fsync") && Sync(fd.Get()))) && Step("close") && fd.Close();
    if (!written || !Step("rename") || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        FailWriting(path, error);
    }
    if (durable && Step("fsync folder")) SyncFolder(folder);
}

void ReplaceFolder(const std::string& folder, const std::vector<TFileContents>& files) {
    StepNumber = 0;
    RecoverFolder(folder);
    // A folder that a copy or archive tool dropped (it was empty), or that a parent removed
    // with its drawing, is made again: what a kill left has been taken back just above.
    if (!Exists(folder)) {
        std::error_code ec;
        if (!Step("mkdir")) FailWriting(folder, errno);
        fs::create_directories(folder, ec);
        if (ec) FailWriting(folder, ec.value());
    }
    if (!IsFolder(folder)) Fail(MsgCannotWrite(folder));
    const std::string staging = BuildBeside(folder, files);
    if (staging.empty()) FailWriting(folder, errno);
    const std::string parent = ParentOf(folder);
    // Gives up: the staging folder goes, the slot is as it was, and the box says why.
    auto giveUp = [&](const std::string& leftover) {
        const int error = errno;
        Dispose(leftover, folder);
        FailWriting(folder, error);
    };

    // The one step that changes what the folder's name holds.
    bool swapped = false;
    UsedExchange = false;
    if (!FallbackForced) {
        if (!Step("exchange")) giveUp(staging);
        swapped = RenameAt2(staging, folder, RENAME_EXCHANGE) == 0;
        UsedExchange = swapped;
        if (!swapped && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) giveUp(staging);
    }
    std::string old = staging; // after the exchange, the old set sits under the fresh name
    if (!swapped) {
        // Two renames: the old folder aside under a name matching the new one's, then the new
        // folder in. A kill between them leaves no folder, and RecoverFolder puts the old back.
        old = parent + "/" + LeftoverPrefix(folder, "old") +
              NameOf(staging).substr(LeftoverPrefix(folder, "new").size());
        if (!Step("rename aside") || !RenameToFreeName(folder, old)) giveUp(staging);
        if (!Step("rename in") || !RenameToFreeName(staging, folder)) {
            const int error = errno;
            ::rename(old.c_str(), folder.c_str());
            errno = error;
            giveUp(staging);
        }
    }
    // The swap is made to last before the old set goes: a power cut now leaves either set.
    if (Step("fsync parent")) SyncFolder(parent);
    if (Step("remove old")) Dispose(old, folder);
}

void RecoverFolder(const std::string& folder) {
    const std::string parent = ParentOf(folder);
    const std::string newPrefix = LeftoverPrefix(folder, "new");
    const std::string oldPrefix = LeftoverPrefix(folder, "old");
    std::vector<std::string> leftovers;
    for (const std::string& name : Entries(parent))
        if (StartsWith(name, newPrefix) || StartsWith(name, oldPrefix))
            leftovers.push_back(parent + "/" + name);
    if (leftovers.empty()) return;
    if (!Exists(folder)) // killed between the fallback's two renames: the old set goes back
        for (const std::string& path : leftovers)
            if (StartsWith(NameOf(path), oldPrefix) && IsFolder(path) &&
                ::rename(path.c_str(), folder.c_str()) == 0) {
                SyncFolder(parent);
                break;
            }
    if (!IsFolder(folder)) return; // nothing whole to keep: leave everything for a person
    for (const std::string& path : leftovers)
        if (Exists(path)) Dispose(path, folder);
}

bool LastReplaceUsedExchange() {
    return UsedExchange;
}

void SetFileStepHook(TFileStepHook hook) {
    StepHook = std::move(hook);
}

void ForceRenameFallback(bool on) {
    FallbackForced = on;
}

void ForcePlainRenames(bool on) {
    PlainRenamesForced = on;
}

} // namespace mz
