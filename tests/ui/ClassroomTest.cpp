// What a school's settings decide for every pupil: the door, printing, the class folder, the
// undo levels; each from the settings file as the program reads it at start-up.
#include "ui/UiFixture.h"

#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "platform/Printer.h"
#include "ui/Classroom.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

namespace {

// The text stops inside the [Général] section, so the lines a test appends are read as further
// keys of that section. The accents are single Latin-1 bytes; each escape is followed by a letter
// that is no hexadecimal digit, which ends it there.
const std::string Display = "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n";

class ClassroomTest : public UiTest {
  protected:
    // The settings must be on disk before Start, since they are read at start-up. The application
    // object is shared by all tests, so a close request still pending is dropped before the test
    // looks at Closing.
    void StartWith(const std::string& lines) {
        Folder.Settings(Display + lines);
        Start();
        TApplication::Instance().CancelClose();
    }
    void TearDown() override {
        TApplication::Instance().CancelClose();
        UiTest::TearDown();
    }
    // Drives a save as a pupil would: press the save button, then release over a slot of the
    // gallery. Slots count from 1 and the array from 0, so slot 3 is GallerySlots[2]. The form
    // must be on the compose screen. A failed ASSERT leaves this helper only; the calling test
    // goes on.
    void Save(int slot) {
        Press(SaveArea);
        ASSERT_EQ(Form->Mode(), smSave);
        const TRect& area = GallerySlots[static_cast<size_t>(slot - 1)].Area;
        Move(area);
        Guarded([&] { Release(area); });
        ASSERT_EQ(Form->Mode(), smCompose);
    }
    // Bare names without the folder. Links are listed as themselves, even when their target does
    // not exist; a missing folder throws.
    std::set<std::string> Entries(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    }
    // The name the class folder gives a picture made now (the minute may turn: both kept).
    static std::set<std::string> NamesNow(const std::string& suffix = ".png") {
        std::set<std::string> names;
        // Call this after the save: at 10:05:00 it offers the names for 10:05 and 10:04, so a
        // picture written at 10:04:59 still matches.
        for (int k = 0; k < 2; ++k) {
            const std::time_t t = std::time(nullptr) - 60 * k;
            std::tm local{};
            localtime_r(&t, &local);
            names.insert(ClassPictureStem(LoginName(), local) + suffix);
        }
        return names;
    }
};

} // namespace

TEST(ClassroomRules, EveryKeyIsReadWithItsDefaultAndBounds) {
    // An empty section gives the defaults. Values out of bounds are brought to the nearest one: a
    // delay of -5 becomes 0, 0 undo levels become 1 and 99 become 20. Words where a number is
    // expected leave the default, so "Quitter=non" does not lock the door.
    const struct {
        const char* lines;
        bool quit, print;
        int delay;
        const char* folder;
        int undo;
    } cases[] = {
        {"", true, true, 0, "", 1},
        {"Quitter=0\nImprimer=0\nDélaiImpression=60\nDossier=/srv/classe\nAnnulations=12\n", false,
         false, 60, "/srv/classe", 12},
        {"D\xe9laiImpression=-5\nAnnulations=0\n", true, true, 0, "", 1},
        {"Annulations=99\n", true, true, 0, "", 20},
        {"Annulations=beaucoup\nQuitter=non\n", true, true, 0, "", 1},
    };
    for (const auto& c : cases) {
        std::vector<TSettingsFile> files;
        files.push_back(TSettingsFile::FromText(std::string("[Général]\n") + c.lines));
        const TClassroomRules r = ReadClassroomRules(TSettings(std::move(files)));
        EXPECT_EQ(r.QuitAllowed, c.quit) << c.lines;
        EXPECT_EQ(r.PrintAllowed, c.print) << c.lines;
        EXPECT_EQ(r.PrintDelaySeconds, c.delay) << c.lines;
        EXPECT_EQ(r.ClassFolder, c.folder) << c.lines;
        EXPECT_EQ(r.UndoLevels, c.undo) << c.lines;
    }
}

TEST(ClassroomRules, PrintsArePacedFromTheLastOneSent) {
    using namespace std::chrono_literals;
    // Times are passed in, so a minute's wait is tested without sleeping. The first print is
    // allowed even at the clock's zero, and the limit itself counts as long enough: 59 s is
    // refused, 60 s passes.
    const TPrintPace::TClock::time_point t0{};
    TPrintPace pace(60);
    EXPECT_TRUE(pace.Allowed(t0));
    pace.Printed(t0);
    EXPECT_FALSE(pace.Allowed(t0 + 59s));
    EXPECT_TRUE(pace.Allowed(t0 + 60s));
    TPrintPace free(0);
    free.Printed(t0);
    EXPECT_TRUE(free.Allowed(t0));
}

TEST(ClassroomRules, OnlyShiftCtrlEscapeIsTheGrownUpsKey) {
    EXPECT_TRUE(IsGrownUpQuitKey(VK_ESCAPE, true, true));
    EXPECT_FALSE(IsGrownUpQuitKey(VK_ESCAPE, false, true));
    EXPECT_FALSE(IsGrownUpQuitKey(VK_ESCAPE, true, false));
    EXPECT_FALSE(IsGrownUpQuitKey(VK_ESCAPE, false, false));
    EXPECT_FALSE(IsGrownUpQuitKey(VK_F1, true, true));
}

TEST_F(ClassroomTest, WithQuitterZeroOnlyTheGrownUpsKeysEndTheProgram) {
    for (const bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "Quitter=1" : "Quitter=0");
        // The fixture's form has already started with other settings, so each round closes it down
        // and builds a new one. FormDestroy comes first because the new form is constructed before
        // the assignment deletes the old one.
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
        StartWith(allowed ? "" : "Quitter=0\r\n");
        Click(QuitArea); // the door
        EXPECT_EQ(TApplication::Instance().Closing(), allowed);
        // When the door is allowed its request is still pending here, and would make the check
        // after the half-pressed shortcut fail.
        TApplication::Instance().CancelClose();
        EXPECT_EQ(Form->CloseQuery(), allowed); // the window manager's close, Alt+F4
        Form->FormKeyDown(VK_ESCAPE, {true, false});
        Form->FormKeyUp(VK_ESCAPE);
        EXPECT_FALSE(TApplication::Instance().Closing());
        // Expected in both rounds: the full shortcut ends the program whatever Quitter says, and
        // on the key going down.
        Form->FormKeyDown(VK_ESCAPE, {true, true});
        EXPECT_TRUE(TApplication::Instance().Closing());
        TApplication::Instance().CancelClose();
    }
}

TEST_F(ClassroomTest, EachSaveLeavesANewPictureInTheClassFolderNeverReplacingOne) {
    TTempDir classFolder;
    const std::string folder = classFolder / "dessins de la classe";
    fs::create_directories(folder);
    StartWith("Dossier=" + folder + "\r\n");
    // Colours hold red in the low byte, so this is pure red; reading the same value back from the
    // PNG also shows that red and blue were not swapped.
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(0x0000FF); });
    Save(1);
    std::set<std::string> first = Entries(folder);
    ASSERT_EQ(first.size(), 1u);
    const std::string name = *first.begin();
    EXPECT_TRUE(NamesNow().contains(name)) << name;
    EXPECT_EQ(LoadPngFile(folder + "/" + name).Pixel(320, 240), 0x0000FFu);

    // Someone else's file, and a link, at the names the next save would take: both stay.
    const std::string stem = folder + "/" + name.substr(0, name.size() - 4);
    WriteFileBytes(stem + " (2).png", "another pupil's");
    // The link's target does not exist. A test that follows links would take the name for free,
    // and writing there would create "elsewhere" outside the class folder.
    fs::create_symlink(classFolder / "elsewhere", stem + " (3).png");
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(0x00FF00); });
    Save(2);
    EXPECT_TRUE(Boxes.Messages.empty());
    // Four entries are expected; erasing the three known names must leave just the new picture.
    // Its name is not spelled out because it depends on whether the minute turned between the
    // saves.
    std::set<std::string> added = Entries(folder);
    for (const std::string& taken : {name, name.substr(0, name.size() - 4) + " (2).png",
                                     name.substr(0, name.size() - 4) + " (3).png"})
        EXPECT_EQ(added.erase(taken), 1u) << taken;
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(LoadPngFile(folder + "/" + *added.begin()).Pixel(320, 240), 0x00FF00u);
    EXPECT_EQ(ReadFileBytes(stem + " (2).png"), "another pupil's");
    EXPECT_TRUE(fs::is_symlink(stem + " (3).png"));
    EXPECT_FALSE(fs::exists(classFolder / "elsewhere"));
    EXPECT_EQ(LoadPngFile(folder + "/" + name).Pixel(320, 240), 0x0000FFu);
}

TEST_F(ClassroomTest, AClassFolderThatCannotTakeThePictureIsOneLineOnStandardError) {
    TTempDir classFolder;
    // The slash binds tighter than the plus, so the path is joined first. The folder is
    // deliberately not created.
    StartWith("Dossier=" + classFolder / "absent" + "\r\n");
    ::testing::internal::CaptureStderr();
    // Capture begins after start-up, so the log holds only what the save writes.
    Save(3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_TRUE(FileExists(Form->SlotPath(3))) << "the save itself is done";
    EXPECT_FALSE(fs::exists(classFolder / "absent")) << "the school's folder is never made";
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("dossier de la classe"), std::string::npos) << log;
}

TEST_F(ClassroomTest, AnnulationsThreeUndoesThreeFillsOneByOne) {
    StartWith("Annulations=3\r\n");
    EXPECT_EQ(Form->Document().Undo.Depth(), 3);
    Click(ColouringArea);
    ASSERT_EQ(Form->Mode(), smColour);
    // One fill more than the undo levels. After the fourth the canvas is 0x0000FF; three undos
    // bring back 0xFF00FF, 0xFFFF00 and 0x00FF00, that is colours[2] down to colours[0]. The blank
    // canvas before the first fill is out of reach.
    const TColor colours[] = {0x00FF00, 0xFFFF00, 0xFF00FF, 0x0000FF};
    const TPoint at = DrawingMiddle(); // the blank canvas: one region
    for (const TColor c : colours) {   // four fills of the same region, each its colour
        for (const TSwatch& s : PaletteSwatches)
            if (s.Colour == c) Click(s.Area);
        Click(at);
        ASSERT_EQ(Form->Document().Drawing.Canvas->Pixel(at.x, at.y), c);
    }
    for (int k = 2; k >= 0; --k) {
        EXPECT_TRUE(Form->Document().Undo.Available()) << "the undo button stays lit";
        Click(UndoArea);
        EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(at.x, at.y), colours[k]) << k;
    }
    EXPECT_FALSE(Form->Document().Undo.Available());
    // With nothing left to undo, the click must leave the first fill in place.
    Click(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(at.x, at.y), colours[0]);
}
