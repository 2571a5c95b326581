/*
 * Claims a free name by trying numbered candidates in turn and letting the kernel refuse those
 * already taken, both for creating a file and for moving one aside. Only a name collision leads to
 * the next number; other errors end the search and are reported through Fail. Separate helpers
 * turn text and local time into name parts.
 */
#include "platform/UniqueFile.h"

#include "platform/Error.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace mz {

namespace {
constexpr int MaxNumber = 9999;

// The first try is the bare name: "a" with ".png" gives "a.png", then "a (2).png".
std::string Numbered(const std::string& stem, int n, const std::string& extension) {
    return n == 1 ? stem + extension : stem + " (" + std::to_string(n) + ")" + extension;
}
} // namespace

TUniqueFile::TUniqueFile(const std::string& folder, const std::string& stem,
                         const std::string& extension) {
    // Starts as a collision so that the loop runs its first try.
    int error = EEXIST;
    for (int n = 1; n <= MaxNumber && error == EEXIST; ++n) {
        FPath = folder + "/" + Numbered(stem, n, extension);
        FFile = TFileDescriptor(
            ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        // errno is kept at once, before later calls can change it.
        error = FFile.Valid() ? 0 : errno;
    }
    if (!FFile.Valid())
        Fail(MsgCannotWrite(folder + "/" + stem + extension) + " (" + std::strerror(error) + ")");
}

void TUniqueFile::Discard() {
    Close();
    ::unlink(FPath.c_str());
}

std::string MoveAsideUnique(const std::string& path, const std::string& suffix) {
    for (int n = 1; n <= MaxNumber; ++n) {
        const std::string aside = Numbered(path + suffix, n, "");
        int result = static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, path.c_str(), AT_FDCWD,
                                                aside.c_str(), RENAME_NOREPLACE));
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: looked at first, then renamed.
            struct stat st;
            // lstat, not stat: a dangling link also counts as a taken name.
            if (::lstat(aside.c_str(), &st) == 0) continue;
            result = ::rename(path.c_str(), aside.c_str());
        }
        if (result == 0) return aside;
        if (errno != EEXIST && errno != ENOTEMPTY) break;
    }
    Fail(MsgCannotWrite(path));
}

std::string FileNamePart(const std::string& text) {
    std::string part = text;
    // The unsigned cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from
    // counting as control characters.
    for (char& c : part)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c)) c = ' ';
    return part;
}

std::string DateTimeNamePart(const std::tm& local) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %Hh%M", &local);
    return stamp;
}

std::string DateTimeNamePart() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTimeNamePart(local);
}

} // namespace mz
