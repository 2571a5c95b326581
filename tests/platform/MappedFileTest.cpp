#include "platform/MappedFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace mz;

// Only a regular file of the administrator's that nobody else may write is mapped; everything
// else is left to be read (nullptr), and a FIFO never holds the open.
TEST(MappedFile, MapsOnlyTheAdministratorsRegularFilesThatNobodyElseMayWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs to run as root to give files away";
    test::TTempDir dir;
    const std::string path = dir / "library";
    struct TCase {
        const char* What;
        std::function<void()> Make;
        bool Mapped;
    };
    const std::vector<TCase> cases = {
        {"root's, 0644", [&] { test::WriteFileBytes(path, "pixels"); }, true},
        {"root's, 0444", [&] { test::WriteFileBytes(path, "pixels"), ::chmod(path.c_str(), 0444); },
         true},
        {"writable by its group",
         [&] { test::WriteFileBytes(path, "pixels"), ::chmod(path.c_str(), 0664); }, false},
        {"writable by all",
         [&] { test::WriteFileBytes(path, "pixels"), ::chmod(path.c_str(), 0646); }, false},
        {"a user's",
         [&] { test::WriteFileBytes(path, "pixels"), (void)::chown(path.c_str(), 65534, 65534); },
         false},
        {"empty", [&] { test::WriteFileBytes(path, ""); }, false},
        {"over the limit", [&] { test::WriteFileBytes(path, std::string(101, 'x')); }, false},
        {"a FIFO", [&] { ::mkfifo(path.c_str(), 0644); }, false},
        {"a folder", [&] { ::mkdir(path.c_str(), 0755); }, false},
        {"missing", [] {}, false},
    };
    for (const TCase& c : cases) {
        std::filesystem::remove_all(path);
        c.Make();
        const auto file = TMappedFile::Open(path, 100);
        EXPECT_EQ(file != nullptr, c.Mapped) << c.What;
        if (file) EXPECT_EQ(std::string(file->Bytes().begin(), file->Bytes().end()), "pixels");
    }
}
