/*
 * Makes files through TUniqueFile in a temporary folder and checks which name each gets, what
 * stays on disk, and the error when none can be made. Expected numbers depend on what earlier
 * steps left in the folder. FileNamePart is checked apart, on plain strings.
 */
#include "platform/UniqueFile.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace mz;
namespace fs = std::filesystem;

TEST(UniqueFile, ANameTakenByAFileOrALinkMovesTheNameOnAndLeavesItAlone) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "target", "kept");
    test::WriteFileBytes(dir / "chat.png", "older picture");
    fs::create_symlink(dir / "target", dir / "chat (2).png");
    fs::create_symlink(dir / "nowhere", dir / "chat (3).png"); // dangling: O_CREAT would follow
    {
        TUniqueFile made(dir.Path(), "chat", ".png");
        // The bare name counts as the first, so numbering starts at 2; links hold 2 and 3, which
        // leaves 4.
        EXPECT_EQ(made.Path(), dir / "chat (4).png");
        ASSERT_EQ(::write(made.Fd(), "new", 3), 3);
    }
    EXPECT_EQ(test::ReadFileBytes(dir / "chat.png"), "older picture");
    // Writing through the links would have changed this target or created the missing one.
    EXPECT_EQ(test::ReadFileBytes(dir / "target"), "kept");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    EXPECT_EQ(test::ReadFileBytes(dir / "chat (4).png"), "new");
    // The next one goes on from there; a discarded one leaves nothing.
    TUniqueFile next(dir.Path(), "chat", ".png");
    EXPECT_EQ(next.Path(), dir / "chat (5).png");
    next.Discard();
    EXPECT_FALSE(fs::exists(dir / "chat (5).png"));
    // Discarding freed number 5, so it is given out again.
    EXPECT_EQ(TUniqueFile(dir.Path(), "chat", ".png").Path(), dir / "chat (5).png");
}

TEST(UniqueFile, AFolderThatTakesNoFileFailsNamingThePicture) {
    test::TTempDir dir;
    try {
        TUniqueFile made(dir / "missing", "chat", ".png");
        FAIL() << "made " << made.Path();
    } catch (const EPlatformError& e) {
        EXPECT_NE(std::string(e.what()).find(MsgCannotWrite(dir / "missing/chat.png")),
                  std::string::npos)
            << e.what();
    }
}

TEST(UniqueFile, NamePartsLoseWhatAFileSystemRefuses) {
    EXPECT_EQ(FileNamePart("la ferme"), "la ferme");
    // Each refused character, the tab included, becomes one space.
    EXPECT_EQ(FileNamePart("a/b\\c:d*e?f\"g<h>i|j\tk"), "a b c d e f g h i j k");
    EXPECT_EQ(FileNamePart("forêt"), "forêt");
}
