// Replays every input kept for the ReadDrawing fuzzer (its seeds and any input that once made
// it fail) through the same checks the fuzzer applies, so a fault it found stays fixed.
#include "DocumentFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace mz;
using namespace mz::test;

namespace {

std::filesystem::path CorpusDir() {
    // The source tree: from the test environment when set, else from where this file lies.
    const char* env = std::getenv("MZ_SOURCE_DIR");
    const std::filesystem::path root =
        env ? std::filesystem::path(env)
            : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "fuzz" / "corpus" / "read_drawing";
}

} // namespace

TEST(ReadDrawingCorpus, EveryKeptInputReadsSoundlyOrFailsCleanly) {
    const std::filesystem::path dir = CorpusDir();
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    TTempDir work;
    TReadDrawingCheck checks(FixtureAppDir(), work.Path());
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        ++count;
        std::string problem;
        EXPECT_NO_THROW(problem = checks.Check(ReadFileBytes(entry.path().string())))
            << entry.path();
        EXPECT_EQ(problem, "") << entry.path();
    }
    EXPECT_GE(count, 5) << "the seed corpus is missing";
}
