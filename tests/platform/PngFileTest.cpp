/*
 * Saves small bitmaps as PNG files in a temporary folder of each test's own and reads them back,
 * comparing pixels or size. The folder's listing is checked as well, because a save goes through a
 * temporary file beside its target, which must be gone afterwards whether the save worked or
 * failed. Symbolic links planted under the final name and under a temporary name show that a save
 * never writes through one to the file behind it.
 */
#include "platform/PngFile.h"
#include "platform/Error.h"
#include "platform/FileTransaction.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <unistd.h>

using namespace mz;
namespace fs = std::filesystem;

namespace {
// Sorted because a directory iterator promises no order; the tests compare whole lists, so a
// single stray file fails them.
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
    // 'R' and 'G' hold three different byte values each, so a channel swapped on only one side of
    // the round trip changes the pixels.
    const Bitmap picture = test::BitmapFromRows({"rgb.", "kwRG", "...."}, {{'r', 0x0000FF},
                                                                           {'g', 0x00FF00},
                                                                           {'b', 0xFF0000},
                                                                           {'.', 0xFFFFFF},
                                                                           {'k', 0},
                                                                           {'w', 0x808080},
                                                                           {'R', 0x123456},
                                                                           {'G', 0xABCDEF}});
    SavePngFile(picture, dir / "p.png");
    // A PNG signature starts with the byte 0x89; its letters follow from offset 1.
    EXPECT_EQ(test::ReadFileBytes(dir / "p.png").substr(1, 3), "PNG");
    EXPECT_TRUE(LoadPngFile(dir / "p.png").SamePixels(picture));
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"p.png"});
}

TEST(PngFile, ThePictureIsReplacedWholeAndNeverWrittenThroughALink) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "target", "someone else's");
    // Opening p.png for writing would follow this link and overwrite the target, so the new file
    // has to take the link's place.
    fs::create_symlink(dir / "target", dir / "p.png");
    const Bitmap picture = test::BitmapFromRows({"ab"}, {{'a', 0x0000FF}, {'b', 0}});
    SavePngFile(picture, dir / "p.png");
    EXPECT_EQ(test::ReadFileBytes(dir / "target"), "someone else's");
    EXPECT_FALSE(fs::is_symlink(dir / "p.png"));
    EXPECT_TRUE(LoadPngFile(dir / "p.png").SamePixels(picture));
}

TEST(PngFile, AFailureNamesThePictureAndLeavesTheOldOneAndNoTemporaryFile) {
    test::TTempDir dir;
    fs::create_directories(dir / "taken.png/inside"); // a folder has the name
    const Bitmap picture(4, 4);
    try {
        SavePngFile(picture, dir / "taken.png");
        ADD_FAILURE() << "no failure";
    } catch (const EPlatformError& e) {
        // The slash binds tighter than the plus: the full path is built first, then appended to
        // the message.
        EXPECT_NE(std::string(e.what()).find("Impossible d'écrire dans " + dir / "taken.png"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"taken.png"});
    EXPECT_THROW(SavePngFile(picture, dir / "no/such/folder/p.png"), EPlatformError);
    // Loading a missing file gives an empty bitmap, whereas a failed save throws.
    EXPECT_TRUE(LoadPngFile(dir / "missing.png").Empty());
}

// A later run removes the temporary files of a run that died, telling them by the process
// number in their names (RemoveLeftoverDrawingPictures): the names must keep that form.
TEST(PngFile, TheTemporaryFileIsNamedAfterTheProcessAndNeverWrittenThroughALeftover) {
    test::TTempDir dir;
    const std::string stem = ".p.png." + std::to_string(::getpid()) + "-";
    test::WriteFileBytes(dir / "target", "someone else's");
    // Number 0 is taken by this link, so the save has to move on to number 1.
    fs::create_symlink(dir / "target", dir / (stem + "0.tmp")); // a leftover, or a trap
    std::vector<std::string> whileWriting;
    SetFileStepHook([&](int, const char* what) {
        // Lists the folder at the write step, when the temporary file exists and p.png does not
        // yet.
        if (std::string(what) == "write") whileWriting = Entries(dir.Path());
        return true;
    });
    SavePngFile(Bitmap(3, 2), dir / "p.png");
    // The hook refers to this test's locals, so it must be gone before they are.
    SetFileStepHook({});
    EXPECT_EQ(whileWriting, (std::vector<std::string>{stem + "0.tmp", stem + "1.tmp", "target"}));
    // The file numbered 1 has become p.png; the link numbered 0, not made by this save, stays.
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{stem + "0.tmp", "p.png", "target"}));
    EXPECT_EQ(test::ReadFileBytes(dir / "target"), "someone else's");
    EXPECT_EQ(LoadPngFile(dir / "p.png").Width(), 3);
}
