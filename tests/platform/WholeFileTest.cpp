#include "platform/WholeFile.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

using namespace mz;

namespace {
// What reading `path` with each of the four readers gives: the text read, or the message of
// the failure; "(absent)" for a file that is not there when that is no failure. The last one,
// the view, holds the bytes for as long as it lives.
std::string Outcome(int reader, const std::string& path, size_t maxBytes) {
    try {
        if (reader == 0) {
            const std::vector<std::uint8_t> bytes = ReadWholeFile(path, maxBytes);
            return std::string(bytes.begin(), bytes.end());
        }
        if (reader == 1) return ReadWholeText(path, maxBytes);
        if (reader == 3) {
            const TWholeFileView view(path, maxBytes);
            return std::string(view.Bytes().begin(), view.Bytes().end());
        }
        return ReadWholeTextIfPresent(path, maxBytes).value_or("(absent)");
    } catch (const EPlatformError& e) {
        return e.what();
    }
}
} // namespace

TEST(WholeFile, EveryFailureNamesTheFileInTheProgramsWords) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "ten", "0123456789");
    test::WriteFileBytes(dir / "empty", "");
    std::filesystem::create_directories(dir / "folder");
    const std::string missing = dir / "missing", inMissing = dir / "missing/file";
    const std::string folder = dir / "folder", ten = dir / "ten";
    struct TCase {
        std::string Path;
        size_t MaxBytes;
        std::string Expected, ExpectedIfPresent; // the latter when it differs
    } const cases[] = {
        {ten, NoSizeLimit, "0123456789", ""},
        {ten, 10, "0123456789", ""},
        {ten, 9, MsgDamagedFile(ten, "trop grand : plus de 9 octets"), ""},
        {dir / "empty", 0, "", ""},
        {folder, NoSizeLimit, MsgCannotOpen(folder), ""},
        {missing, NoSizeLimit, MsgCannotOpen(missing), "(absent)"},
        {inMissing, NoSizeLimit, MsgCannotOpen(inMissing), "(absent)"},
    };
    for (const TCase& c : cases)
        for (int reader : {0, 1, 2, 3}) {
            const std::string& expected =
                reader == 2 && !c.ExpectedIfPresent.empty() ? c.ExpectedIfPresent : c.Expected;
            EXPECT_EQ(Outcome(reader, c.Path, c.MaxBytes), expected)
                << c.Path << " at most " << c.MaxBytes << ", reader " << reader;
        }
}

// Only regular files are read, and the open never waits: a FIFO with nobody at its other end
// (put at the settings name, say) or a device is refused at once instead of holding the
// program before its first window, where no quit request reaches it. Each reader runs in a
// child that an alarm ends if it waits.
TEST(WholeFile, AFifoOrADeviceIsRefusedWithoutWaiting) {
    test::TTempDir dir;
    const std::string fifo = dir / "mazurelle.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero")})
        for (int reader : {0, 1, 2, 3}) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::alarm(5);
                const bool refused = Outcome(reader, path, 1 << 20) == MsgCannotOpen(path);
                _exit(refused ? 0 : 1);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << path << ", reader " << reader
                << (WIFSIGNALED(status) ? ": still waiting after 5 s" : ": not refused");
        }
}
