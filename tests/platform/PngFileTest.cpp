/*
 * Checks that a picture survives saving and loading as PNG, and that saving either replaces the
 * named file whole or leaves the folder as it was. Each test saves into its own temporary folder;
 * Entries then lists that folder, so a leftover working file would show up as an extra name.
 */
#include "platform/PngFile.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace mz;
namespace fs = std::filesystem;

namespace {
// Sorted because directory_iterator gives no particular order, and the tests compare whole lists.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(PngFile, APictureComesBackPixelForPixel) {
    test::TTempDir dir;
    const Bitmap picture = test::BitmapFromRows({"rgb.", "kwRG", "...."}, {{'r', 0x0000FF},
                                                                           {'g', 0x00FF00},
                                                                           {'b', 0xFF0000},
                                                                           {'.', 0xFFFFFF},
                                                                           {'k', 0},
                                                                           {'w', 0x808080},
                                                                           {'R', 0x123456},
                                                                           {'G', 0xABCDEF}});
    SavePngFile(picture, dir / "p.png");
    // A PNG file opens with the byte 0x89, so the letters start at offset 1.
    EXPECT_EQ(test::ReadFileBytes(dir / "p.png").substr(1, 3), "PNG");
    EXPECT_TRUE(LoadPngFile(dir / "p.png").SamePixels(picture));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"p.png"});
}

TEST(PngFile, ThePictureIsReplacedWholeAndNeverWrittenThroughALink) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "target", "someone else's");
    fs::create_symlink(dir / "target", dir / "p.png");
    const Bitmap picture = test::BitmapFromRows({"ab"}, {{'a', 0x0000FF}, {'b', 0}});
    SavePngFile(picture, dir / "p.png");
    EXPECT_EQ(test::ReadFileBytes(dir / "target"), "someone else's");
    // The link itself gave way to a regular file, which is why its target kept its bytes.
    EXPECT_FALSE(fs::is_symlink(dir / "p.png"));
    EXPECT_TRUE(LoadPngFile(dir / "p.png").SamePixels(picture));
}

TEST(PngFile, AFailureNamesThePictureAndLeavesTheOldOneAndNoTemporaryFile) {
    test::TTempDir dir;
    // The folder is not empty, so it cannot simply be replaced by a file.
    fs::create_directories(dir / "taken.png/inside"); // a folder has the name
    const Bitmap picture(4, 4);
    try {
        SavePngFile(picture, dir / "taken.png");
        // Not fatal, unlike FAIL(), so the check for leftover files below still runs.
        ADD_FAILURE() << "no failure";
    } catch (const EPlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("Impossible d'écrire dans " + dir / "taken.png"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"taken.png"});
    EXPECT_THROW(SavePngFile(picture, dir / "no/such/folder/p.png"), EPlatformError);
    // Loading differs from saving here: a missing file gives an empty picture, not an exception.
    EXPECT_TRUE(LoadPngFile(dir / "missing.png").Empty());
}
