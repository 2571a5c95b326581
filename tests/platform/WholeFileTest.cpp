#include "platform/WholeFile.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

using namespace mz;

namespace {
// What reading `path` with each of the four readers gives: the text read, or the message of
// the failure; "(absent)" for a file that is not there when that is no failure. The last one,
// the view, maps a regular file and reads anything else.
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

// A pipe has no size to check beforehand: it is read in pieces, and still never beyond the
// limit (the other end may write forever).
TEST(WholeFile, APipeIsReadToItsEndWithinTheLimit) {
    const std::string sent(100000, 'x');
    for (int reader : {1, 3})
        for (size_t maxBytes : {sent.size(), sent.size() - 1}) {
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
            // More than the pipe holds: written beside while the reader takes it in.
            std::thread writer([&] {
                size_t at = 0;
                while (at < sent.size()) {
                    const ssize_t n = ::write(ends[1], sent.data() + at, sent.size() - at);
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                }
                ::close(ends[1]);
            });
            const std::string outcome = Outcome(reader, path, maxBytes);
            // The reader may stop before the writer is done: let it finish into nowhere.
            char sink[4096];
            while (::read(ends[0], sink, sizeof sink) > 0) {
            }
            ::close(ends[0]);
            writer.join();
            if (maxBytes == sent.size())
                EXPECT_TRUE(outcome == sent) << "reader " << reader << ", " << outcome.size()
                                             << " bytes: " << outcome.substr(0, 80);
            else
                EXPECT_EQ(outcome, MsgDamagedFile(path, "trop grand : plus de 99999 octets"))
                    << "reader " << reader;
        }
}
