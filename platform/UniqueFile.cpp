#include "platform/UniqueFile.h"

#include "platform/Error.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mz {

namespace {
constexpr int MaxNumber = 9999;

std::string Numbered(const std::string& stem, int n, const std::string& extension) {
    return n == 1 ? stem + extension : stem + " (" + std::to_string(n) + ")" + extension;
}
} // namespace

TUniqueFile::TUniqueFile(const std::string& folder, const std::string& stem,
                         const std::string& extension) {
    int error = EEXIST;
    for (int n = 1; n <= MaxNumber && error == EEXIST; ++n) {
        FPath = folder + "/" + Numbered(stem, n, extension);
        FFd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        error = FFd >= 0 ? 0 : errno;
    }
    if (FFd < 0)
        Fail(MsgCannotWrite(folder + "/" + stem + extension) + " (" + std::strerror(error) + ")");
}

TUniqueFile::~TUniqueFile() {
    Close();
}

void TUniqueFile::Close() {
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
}

void TUniqueFile::Discard() {
    Close();
    ::unlink(FPath.c_str());
}

std::string FileNamePart(const std::string& text) {
    std::string part = text;
    for (char& c : part)
        if (static_cast<unsigned char>(c) < 0x20 || std::strchr("/\\:*?\"<>|", c)) c = ' ';
    return part;
}

} // namespace mz
