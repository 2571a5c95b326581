// Replays every input kept for the settings and picture-library fuzzers (their seeds and any
// input that once made them fail) through the fuzzers' own checks, so a fault they found
// stays fixed: each input reads, or fails with EPlatformError, and nothing else happens.
#include "platform/Error.h"
#include "platform/PictureLibrary.h"
#include "platform/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

namespace {

// The source tree: from the test environment when set, else from where this file lies.
fs::path CorpusDir(const std::string& name) {
    const char* env = std::getenv("MZ_SOURCE_DIR");
    const fs::path root =
        env ? fs::path(env) : fs::path(__FILE__).parent_path().parent_path().parent_path();
    return root / "fuzz" / "corpus" / name;
}

std::vector<fs::path> Corpus(const std::string& name) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(CorpusDir(name)))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

struct TKeys {
    std::int32_t Window, Colour;
    bool ColourFlag;
    bool operator==(const TKeys&) const = default;
};

TKeys ReadKeys(const TSettingsFile& file) {
    const std::string section = "G\xc3\xa9n\xc3\xa9ral";
    return {file.ReadInteger(section, "Fen\xc3\xaatre", -7),
            file.ReadInteger(section, "Couleur", -7), file.ReadBool(section, "Couleur", false)};
}

} // namespace

TEST(FuzzCorpus, EverySettingsInputReadsTheSameAfterWritingBack) {
    const std::vector<fs::path> files = Corpus("settings");
    ASSERT_FALSE(files.empty());
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        try {
            const TSettingsFile file = TSettingsFile::FromText(ReadFileBytes(path.string()));
            EXPECT_EQ(ReadKeys(file), ReadKeys(TSettingsFile::FromText(file.Text())));
        } catch (...) {
            ADD_FAILURE() << "reading the settings threw";
        }
    }
    // The seed written as the program writes it reads its values, so the keys looked up
    // above are the ones the file holds (not defaults on every input).
    const TKeys windowed =
        ReadKeys(TSettingsFile::FromText("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n"));
    EXPECT_EQ(windowed, (TKeys{1, 32, true}));
}

TEST(FuzzCorpus, EveryLibraryInputDecodesSoundlyOrFailsWithAPlatformError) {
    const std::vector<fs::path> files = Corpus("picture_library");
    ASSERT_FALSE(files.empty());
    int decoded = 0;
    for (const fs::path& path : files) {
        SCOPED_TRACE(path.string());
        const std::string text = ReadFileBytes(path.string());
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        std::vector<TPictureItem> items;
        try {
            items = DecodeLibrary(bytes, path.string());
        } catch (const EPlatformError& e) {
            // The message names the file, for the error box.
            EXPECT_NE(std::string(e.what()).find(path.filename().string()), std::string::npos)
                << e.what();
            continue;
        } catch (...) {
            ADD_FAILURE() << "decoding threw something other than EPlatformError";
            continue;
        }
        ++decoded;
        const std::vector<TPictureItem> again = DecodeLibrary(EncodeLibrary(items), "again");
        ASSERT_EQ(again.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(again[i].Name, items[i].Name);
            EXPECT_EQ(again[i].Transparent(), items[i].Transparent());
            EXPECT_EQ(again[i].Picture.Pixels(), items[i].Picture.Pixels());
        }
    }
    EXPECT_GE(decoded, 1) << "the valid seeds no longer decode";
}

TEST(FuzzCorpus, TheValidLibrarySeedHoldsWhatItWasMadeOf) {
    const std::string text =
        ReadFileBytes((CorpusDir("picture_library") / "tiny_valid.dxg").string());
    const std::vector<TPictureItem> items =
        DecodeLibrary(std::vector<std::uint8_t>(text.begin(), text.end()), "tiny_valid.dxg");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Name, "Fleur");
    EXPECT_EQ(items[0].Width(), 2);
    EXPECT_TRUE(items[0].Transparent());
    EXPECT_EQ(items[0].TransparentColor(), TColor(0xFF00FF));
    EXPECT_EQ(items[1].Name, "Ballon");
    EXPECT_EQ(items[1].Height(), 1);
    EXPECT_FALSE(items[1].Transparent());
}
