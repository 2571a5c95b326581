/*
 * Checks that saving a set of files over a folder or a single file is all or nothing, working on
 * real folders in a temporary directory. The parameterised tests run each scenario once for every
 * way of swapping folders. A hook called at each numbered file-system step either kills a forked
 * child there or makes the step fail, and the disk is then read back and compared whole with the
 * old or new set. The hook and the rename switches stay in force until set again, so each test
 * that changes them has to put them back.
 */
#include "platform/FileTransaction.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

using namespace mz;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// The lower-case names matter: tests that start from DRW.DRW or a link called DRW.BMP expect
// exactly these spellings afterwards.
std::vector<TFileContents> Pair(const std::string& text, const std::string& bitmap) {
    return {{"drw.drw", Bytes(text)}, {"drw.bmp", Bytes(bitmap)}};
}

// Every entry of a folder with its contents (a link shows as "-> target").
std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        // Asked before is_directory, which follows links: a link to a folder would otherwise show
        // as "<folder>", and one to a file as the target's bytes.
        if (e.is_symlink())
            out[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            out[name] = "<folder>";
        else
            out[name] = test::ReadFileBytes(e.path().string());
    }
    return out;
}

// Used mostly on the parent folder, where a staging or set-aside folder left behind would show up
// as an extra name. A set, because directory iteration has no fixed order.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

// A saved drawing with a neighbour, drw1, and a file the save knows nothing about. Dir must stay
// declared before Folder, whose initialiser uses it.
struct TSlot {
    test::TTempDir Dir;
    std::string Folder = Dir / "dessins/drw2";
    TSlot() {
        fs::create_directories(Folder);
        fs::create_directories(Dir / "dessins/drw1");
        test::WriteFileBytes(Folder + "/drw.drw", "old text");
        test::WriteFileBytes(Folder + "/drw.bmp", "old bitmap");
        test::WriteFileBytes(Folder + "/notes.txt", "the teacher's");
    }
    // The whole folder, notes.txt included, so that comparing for equality also catches a lost
    // foreign file or a stray extra one.
    std::map<std::string, std::string> Expected(const std::string& text,
                                                const std::string& bitmap) const {
        return {{"drw.drw", text}, {"drw.bmp", bitmap}, {"notes.txt", "the teacher's"}};
    }
};

// How the folders are swapped: as on ext4, as on a file system without RENAME_EXCHANGE, and
// as on one without RENAME_NOREPLACE either (FUSE: ntfs-3g, exfat-fuse).
enum class TRenames { Exchange, TwoRenames, PlainRenames };

// The two switches add up: Exchange sets neither, TwoRenames only the first, PlainRenames both.
void UseRenames(TRenames renames) {
    ForceRenameFallback(renames != TRenames::Exchange);
    ForcePlainRenames(renames == TRenames::PlainRenames);
}

// Runs ReplaceFolder in a child process killed (SIGKILL, nothing cleaned up) at file-system
// step `killAt`; answers whether the child got that far, i.e. was killed.
bool ReplaceKilledAt(const std::string& folder, int killAt, TRenames renames) {
    // SIGKILL cannot be caught, so it needs a process of its own. The child shares the disk but
    // not the memory: its hook vanishes with it and the parent needs no reset.
    const pid_t child = fork();
    if (child == 0) {
        UseRenames(renames);
        SetFileStepHook([killAt](int step, const char*) {
            if (step == killAt) ::kill(::getpid(), SIGKILL);
            return true;
        });
        try {
            ReplaceFolder(folder, Pair("new text", "new bitmap"));
        } catch (...) {
            // _exit ends the child on the spot; returning would let it run the rest of the test a
            // second time beside the parent. Code 2 marks a save that threw, which the parent
            // reports as a failure.
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit means killAt lies past the last step, which is how the callers' loops know to
    // stop.
    if (WIFSIGNALED(status)) return true;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "step " << killAt;
    return false;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite.
const char* RenamesName(TRenames renames) {
    switch (renames) {
    case TRenames::Exchange:
        return "Exchange";
    case TRenames::TwoRenames:
        return "TwoRenames";
    default:
        return "PlainRenames";
    }
}

class FileTransaction : public ::testing::TestWithParam<TRenames> {
  protected:
    void SetUp() override { UseRenames(GetParam()); }
    // The tests outside this fixture set no rename mode themselves, so they rely on finding
    // Exchange and no hook.
    void TearDown() override {
        UseRenames(TRenames::Exchange);
        SetFileStepHook({});
    }
};

} // namespace

TEST_P(FileTransaction, ReplacesThePairWholeAndKeepsEverythingElse) {
    TSlot slot;
    ReplaceFolder(slot.Folder, Pair("new text", "new bitmap"));
    EXPECT_EQ(Contents(slot.Folder), slot.Expected("new text", "new bitmap"));
    EXPECT_EQ(Names(slot.Dir / "dessins"), (std::set<std::string>{"drw1", "drw2"}));
    // The Exchange run passes only if the temporary folder's file system can really swap two
    // folders in one call.
    EXPECT_EQ(LastReplaceUsedExchange(), GetParam() == TRenames::Exchange);
}

TEST_P(FileTransaction, AMissingFolderIsMadeAgainWithItsParents) {
    TSlot slot;
    fs::remove_all(slot.Folder); // a parent threw the drawing away
    ReplaceFolder(slot.Folder, Pair("new text", "new bitmap"));
    EXPECT_EQ(Contents(slot.Folder), (std::map<std::string, std::string>{
                                         {"drw.drw", "new text"}, {"drw.bmp", "new bitmap"}}));
    fs::remove_all(slot.Dir / "dessins"); // an archive tool dropped the empty folders
    ReplaceFolder(slot.Dir / "dessins/drw5", Pair("five", "5"));
    EXPECT_EQ(Names(slot.Dir / "dessins"), std::set<std::string>{"drw5"});
    EXPECT_EQ(test::ReadFileBytes(slot.Dir / "dessins/drw5/drw.drw"), "five");
}

TEST_P(FileTransaction, ReplacesTheFilesOfAnyCaseRatherThanAddingToThem) {
    TSlot slot;
    fs::rename(slot.Folder + "/drw.drw", slot.Folder + "/DRW.DRW");
    fs::rename(slot.Folder + "/drw.bmp", slot.Folder + "/Drw.Bmp");
    fs::create_directories(slot.Folder + "/pictures/old");
    ReplaceFolder(slot.Folder, Pair("new text", "new bitmap"));
    EXPECT_EQ(Names(slot.Folder),
              (std::set<std::string>{"drw.drw", "drw.bmp", "notes.txt", "pictures"}));
    EXPECT_TRUE(fs::is_directory(slot.Folder + "/pictures/old")); // a folder inside is kept
}

TEST_P(FileTransaction, AKillAtEveryStepLeavesOneCompleteSetAfterRecovery) {
    int steps = 0;
    // A fresh slot each round, so every kill meets the same starting state. With 12 steps, rounds
    // 1 to 12 are killed, round 13 runs to its end, is checked too and stops the loop, leaving
    // steps at 12.
    for (int killAt = 1;; ++killAt) {
        TSlot slot;
        const bool killed = ReplaceKilledAt(slot.Folder, killAt, GetParam());
        RecoverFolder(slot.Folder);
        const auto found = Contents(slot.Folder);
        EXPECT_TRUE(found == slot.Expected("old text", "old bitmap") ||
                    found == slot.Expected("new text", "new bitmap"))
            << "killed at step " << killAt;
        EXPECT_EQ(Names(slot.Dir / "dessins"), (std::set<std::string>{"drw1", "drw2"}))
            << "killed at step " << killAt;
        if (!killed) break;
        steps = killAt;
    }
    // Without this, a hook that was never called would end the loop in its first round and the
    // test would pass having killed nothing.
    EXPECT_GE(steps, 10); // every step was reached: the loop ran through the whole save
}

TEST_P(FileTransaction, TheSaveAfterAKilledOneFinishesItFirstAndLeavesNothingBehind) {
    for (int killAt = 1;; ++killAt) {
        TSlot slot;
        const bool killed = ReplaceKilledAt(slot.Folder, killAt, GetParam());
        // No RecoverFolder first: the save itself has to cope with what the killed one left.
        ReplaceFolder(slot.Folder, Pair("third text", "third bitmap"));
        EXPECT_EQ(Contents(slot.Folder), slot.Expected("third text", "third bitmap"))
            << "killed at step " << killAt;
        EXPECT_EQ(Names(slot.Dir / "dessins"), (std::set<std::string>{"drw1", "drw2"}))
            << "killed at step " << killAt;
        if (!killed) break;
    }
}

TEST_P(FileTransaction, AFailureAtAnyStepLeavesTheSlotAsItWasOrSaved) {
    for (int failAt = 1;; ++failAt) {
        TSlot slot;
        bool reached = false;
        // Answering false makes that one step fail, reported as EIO. `reached` stays false only
        // once failAt is past the last step, which ends the loop.
        SetFileStepHook([&](int step, const char*) {
            reached = reached || step == failAt;
            return step != failAt;
        });
        bool threw = false;
        try {
            ReplaceFolder(slot.Folder, Pair("new text", "new bitmap"));
        } catch (const EPlatformError& e) {
            threw = true;
            EXPECT_EQ(std::string(e.what()), MsgCannotWrite(slot.Folder, EIO));
        }
        // Cleared before recovery, whose own steps would otherwise be counted and refused too; the
        // hook also refers to locals of this round.
        SetFileStepHook({});
        const auto found = Contents(slot.Folder);
        // A failed step need not throw: once the new set is in place, a failure in clearing up the
        // old one still counts as saved.
        if (threw)
            EXPECT_EQ(found, slot.Expected("old text", "old bitmap")) << "step " << failAt;
        else
            EXPECT_EQ(found, slot.Expected("new text", "new bitmap")) << "step " << failAt;
        RecoverFolder(slot.Folder); // a removal that failed is done at the next chance
        EXPECT_EQ(Names(slot.Dir / "dessins"), (std::set<std::string>{"drw1", "drw2"}));
        if (!reached) break;
    }
}

INSTANTIATE_TEST_SUITE_P(ExchangeAndFallback, FileTransaction,
                         ::testing::Values(TRenames::Exchange, TRenames::TwoRenames,
                                           TRenames::PlainRenames),
                         [](const auto& info) { return RenamesName(info.param); });

TEST(FileTransactionLinks, ALinkWhereAFileOfTheSetGoesIsReplacedNotWrittenThrough) {
    TSlot slot;
    const std::string target = slot.Dir / "elsewhere.bmp";
    test::WriteFileBytes(target, "not the program's");
    fs::remove(slot.Folder + "/drw.bmp");
    fs::create_symlink(target, slot.Folder + "/DRW.BMP");
    ReplaceFolder(slot.Folder, Pair("new text", "new bitmap"));
    EXPECT_EQ(test::ReadFileBytes(target), "not the program's");
    // Contents would show a surviving link as "-> target", so this also proves that drw.bmp is now
    // a plain file.
    EXPECT_EQ(Contents(slot.Folder), slot.Expected("new text", "new bitmap"));
}

TEST(FileTransactionLinks, AFolderThatIsALinkIsReplacedAndItsTargetLeftAlone) {
    TSlot slot;
    const std::string target = slot.Dir / "shared";
    fs::create_directories(target);
    test::WriteFileBytes(target + "/drw.drw", "someone's");
    fs::remove_all(slot.Folder);
    fs::create_directory_symlink(target, slot.Folder);
    ReplaceFolder(slot.Folder, Pair("new text", "new bitmap"));
    EXPECT_FALSE(fs::is_symlink(slot.Folder));
    EXPECT_EQ(test::ReadFileBytes(slot.Folder + "/drw.drw"), "new text");
    // Comparing the whole target also shows that no bitmap or temporary file was put into it
    // through the link.
    EXPECT_EQ(Contents(target), (std::map<std::string, std::string>{{"drw.drw", "someone's"}}));
}

TEST(FileTransactionLinks, ASingleFileIsReplacedThroughARenameNeverThroughALink) {
    test::TTempDir dir;
    const std::string target = dir / "target";
    test::WriteFileBytes(target, "keep me");
    fs::create_symlink(target, dir / "st1.drw");
    WriteFileReplacing(dir / "st1.drw", Bytes("snapshot"), false);
    EXPECT_EQ(test::ReadFileBytes(target), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir / "st1.drw"));
    EXPECT_EQ(test::ReadFileBytes(dir / "st1.drw"), "snapshot");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"target", "st1.drw"}));
}

TEST(FileTransactionLinks, ASingleFileThatCannotBeWrittenStaysAsItWas) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "st1.drw", "previous");
    // One directory serves all four rounds, since each failure must leave it untouched. Each round
    // must throw, so the save has to have at least four steps that can fail it.
    for (int failAt = 1; failAt <= 4; ++failAt) {
        SetFileStepHook([failAt](int step, const char*) { return step != failAt; });
        EXPECT_THROW(WriteFileReplacing(dir / "st1.drw", Bytes("next"), true), EPlatformError);
        SetFileStepHook({});
        EXPECT_EQ(test::ReadFileBytes(dir / "st1.drw"), "previous") << failAt;
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"st1.drw"}) << failAt;
    }
}

TEST(FileTransactionLinks, AFileWhereTheFolderShouldBeIsRefused) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "drw4", "a file");
    EXPECT_THROW(ReplaceFolder(dir / "drw4", Pair("t", "b")), EPlatformError);
    EXPECT_EQ(test::ReadFileBytes(dir / "drw4"), "a file");
    // The refusal must leave no half-made folder beside the file either.
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"drw4"});
}
