// The drawing in progress kept between runs: written after a change, taken up at the next
// start, and never at the cost of the drawing on screen.
#include "ui/UiFixture.h"

#include "document/DrawingFile.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"

#include <algorithm>
#include <filesystem>

using namespace mz;
using namespace mz::test;

namespace {

namespace fs = std::filesystem;
using TClock = TKeepSchedule::TClock;
constexpr TColor Painted = 0x2050E0;

std::string Text(const TDrawing& d) {
    const std::vector<std::uint8_t> bytes = DrawingFileBytes(d);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return names;
}

size_t Lines(const std::string& log) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), '\n'));
}

class KeptDrawingTest : public UiTest {
  protected:
    std::string Kept() const { return Folder / "WorkDir/dessin-en-cours"; }

    // A scene, an object of the third scene in line art, a painted canvas corner: every part
    // of what the child left.
    void MakeDrawing() {
        Click(PreviousSceneArea);            // the previous scene: the last one
        Click(SceneCellArea);                // the scene in hand
        Click(DrawingMiddle());              // set
        Click(StyleArea);                    // line art
        Click(ObjectCellArea);               // the object in hand
        Click(InQuarter(TQuarter::TopLeft)); // placed
        LoadChanged([&](TDrawing& d) { d.Canvas->FillRect({0, 0, 8, 8}, Painted); });
        Click(NextObjectArea); // the second object shown
        Form->ActionDone();
    }
    void Restart() {
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
        Start();
    }
    void ExpectBlank(const std::string& why) {
        EXPECT_EQ(Form->Document().Drawing.SceneIndex, -1) << why;
        EXPECT_TRUE(Form->Document().Drawing.Objects->empty()) << why;
        EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(0, 0), clWhite) << why;
        EXPECT_EQ(Form->SceneIndex(), 0) << why;
        EXPECT_EQ(Form->Mode(), smCompose) << why;
        EXPECT_TRUE(Boxes.Messages.empty()) << why; // never a box for the child
    }
};

} // namespace

TEST(KeepSchedule, TheFirstChangeIsKeptAtOnceTheNextOnesOnceASecond) {
    TKeepSchedule s;
    const TClock::time_point t0{std::chrono::seconds(100)};
    using std::chrono::milliseconds;
    EXPECT_EQ(s.MillisecondsUntilDue(t0), -1); // nothing waits: no wake-up at all
    s.Changed(t0);
    EXPECT_EQ(s.MillisecondsUntilDue(t0), 0);
    s.Kept(t0);
    EXPECT_EQ(s.MillisecondsUntilDue(t0), -1);
    s.Changed(t0 + milliseconds(300));
    EXPECT_EQ(s.MillisecondsUntilDue(t0 + milliseconds(300)), 700);
    s.Changed(t0 + milliseconds(900)); // taken by the keep already waiting
    EXPECT_EQ(s.MillisecondsUntilDue(t0 + milliseconds(900)), 100);
    EXPECT_EQ(s.MillisecondsUntilDue(t0 + milliseconds(1000)), 0);
    s.Kept(t0 + milliseconds(1000));
    s.Changed(t0 + milliseconds(2500)); // after a quiet second: at once again
    EXPECT_EQ(s.MillisecondsUntilDue(t0 + milliseconds(2500)), 0);
}

TEST_F(KeptDrawingTest, TheNextStartShowsTheDrawingAsTheChildLeftIt) {
    Start();
    MakeDrawing();
    ASSERT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    ASSERT_EQ(Form->PendingWorkDue(), 0); // kept once this frame is out
    Form->RunPendingWork();
    EXPECT_EQ(Form->PendingWorkDue(), -1);
    EXPECT_TRUE(FileExists(Kept() + "/drw.drw"));
    // A change after that waits for the second to pass; the end keeps it whatever the time.
    Click(StyleArea); // colour again
    Form->ActionDone();
    EXPECT_GT(Form->PendingWorkDue(), 0);
    const std::string text = Text(Form->Document().Drawing);
    const int scene = Form->SceneIndex();
    EXPECT_TRUE(Form->Document().Undo.Available());
    Restart();
    EXPECT_EQ(Text(Form->Document().Drawing), text);
    EXPECT_EQ(Form->Document().Drawing.SceneIndex, scene);
    EXPECT_EQ(Form->SceneIndex(), scene);
    EXPECT_EQ(Form->ObjectIndex(), 1);
    EXPECT_EQ(Form->PictureStyle(), psColour);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(3, 3), Painted);
    EXPECT_EQ((*Form->Document().Drawing.Objects)[0].Picture.Width(),
              (*Form->Document().Drawing.Objects)[0].Width); // rebuilt from its picture file
    EXPECT_FALSE(Form->Document().Undo.Available());
    EXPECT_EQ(Form->Mode(), smCompose);
    // Taken up unchanged: nothing is written again until the child changes something.
    Form->ActionDone();
    EXPECT_EQ(Form->PendingWorkDue(), -1);
}

TEST_F(KeptDrawingTest, AStartWithNothingToTakeUpIsBlankAndSaysWhyOnlyWhenSomethingWasLost) {
    struct TCase {
        const char* what;
        std::function<void(const std::string& kept, const TProgramFolder&)> spoil;
        size_t lines;    // on the error output
        bool setAside;   // the damaged drawing is kept beside, as it was
        bool keptIntact; // what the folder held is still there
    };
    const TCase cases[] = {
        {"nothing kept",
         [](const std::string& kept, const TProgramFolder&) { fs::remove_all(kept); }, 0, false,
         false},
        {"damaged text",
         [](const std::string& kept, const TProgramFolder&) {
             WriteFileBytes(kept + "/drw.drw", "0\r\n1\r\nx y\r\n");
         },
         1, true, false},
        {"canvas gone",
         [](const std::string& kept, const TProgramFolder&) { fs::remove(kept + "/drw.bmp"); }, 1,
         true, false},
        {"Reprendre=0",
         [](const std::string&, const TProgramFolder& folder) {
             folder.Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nReprendre=0\r\n");
         },
         0, false, true},
    };
    for (const TCase& c : cases) {
        Folder.Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\n");
        fs::remove_all(Kept());
        fs::remove_all(Kept() + " illisible");
        Start();
        MakeDrawing();
        Form->FormDestroy();
        c.spoil(Kept(), Folder);
        const std::string before =
            FileExists(Kept() + "/drw.drw") ? ReadFileBytes(Kept() + "/drw.drw") : std::string();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
        ::testing::internal::CaptureStderr();
        Start();
        const std::string log = ::testing::internal::GetCapturedStderr();
        ExpectBlank(c.what);
        EXPECT_EQ(Lines(log), c.lines) << c.what << ": " << log;
        const std::string aside = Kept() + " illisible";
        EXPECT_EQ(DirectoryExists(aside), c.setAside) << c.what;
        if (c.setAside) {
            EXPECT_EQ(ReadFileBytes(aside + "/drw.drw"), before) << c.what;
            EXPECT_NE(log.find(aside), std::string::npos) << log;
            EXPECT_FALSE(DirectoryExists(Kept())) << c.what;
        }
        if (c.keptIntact) EXPECT_EQ(ReadFileBytes(Kept() + "/drw.drw"), before) << c.what;
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
    }
}

TEST_F(KeptDrawingTest, ALinkAtTheKeptNameIsNeverFollowedAndIsReplacedByTheDrawing) {
    // Someone else's drawing behind a link: neither shown nor written.
    TTempDir elsewhere;
    Start();
    MakeDrawing();
    Form->FormDestroy();
    fs::rename(Kept(), elsewhere / "theirs");
    const std::string theirs = ReadFileBytes(elsewhere / "theirs/drw.drw");
    fs::create_symlink(elsewhere / "theirs", Kept());
    Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
    Start();
    ExpectBlank("link");
    Click(SceneCellArea);
    Click(DrawingMiddle()); // a scene set
    Form->ActionDone();
    Form->RunPendingWork();
    EXPECT_FALSE(fs::is_symlink(Kept()));
    EXPECT_TRUE(FileExists(Kept() + "/drw.drw"));
    EXPECT_EQ(ReadFileBytes(elsewhere / "theirs/drw.drw"), theirs);
    EXPECT_EQ(Entries(elsewhere / "theirs").size(), 3u) << "nothing added where the link pointed";
}

TEST_F(KeptDrawingTest, ADiskThatRefusesTheKeepLeavesTheDrawingOnScreenAndSaysSoOnce) {
    Start();
    MakeDrawing();
    Form->RunPendingWork();
    const std::string kept = ReadFileBytes(Kept() + "/drw.drw");
    const std::string text = Text(Form->Document().Drawing);
    SetFileStepHook([](int, const char* what) { return std::string(what) != "write"; });
    ::testing::internal::CaptureStderr();
    for (int change = 0; change < 3; ++change) {
        LoadChanged([&](TDrawing& d) { d.Canvas->SetPixel(20 + change, 20, Painted); });
        Form->ActionDone();
        Form->KeepDrawingNow();
    }
    const std::string log = ::testing::internal::GetCapturedStderr();
    SetFileStepHook({});
    EXPECT_EQ(Lines(log), 1u) << log;
    EXPECT_NE(log.find(MsgCannotWrite(Kept())), std::string::npos) << log;
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_EQ(Text(Form->Document().Drawing), text);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(22, 20), Painted);
    EXPECT_EQ(ReadFileBytes(Kept() + "/drw.drw"), kept); // the last keep stays whole
    // Room again: the end keeps what the screen shows.
    Restart();
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(22, 20), Painted);
}

TEST_F(KeptDrawingTest, AnInstalledCopyKeepsInTheStateFolderAndASchoolMayTurnResumingOff) {
    TTempDir home;
    const TScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str()),
        system("XDG_CONFIG_DIRS", (home / "xdg").c_str()),
        data("XDG_DATA_HOME", (home / "data").c_str()),
        state("XDG_STATE_HOME", (home / "state").c_str());
    fs::create_directories(home / "config/mazurelle");
    WriteFileBytes(home / "config/mazurelle/mazurelle.ini", "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\n");
    auto installed = [&] {
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{}, true);
        Start();
    };
    installed();
    MakeDrawing();
    const std::string text = Text(Form->Document().Drawing);
    installed();
    EXPECT_TRUE(FileExists(home / "state/mazurelle/dessin-en-cours/drw.drw"));
    EXPECT_EQ(Text(Form->Document().Drawing), text);
    fs::create_directories(home / "xdg/mazurelle");
    WriteFileBytes(home / "xdg/mazurelle/mazurelle.ini", "[G\xe9n\xe9ral]\r\nReprendre=0\r\n");
    installed();
    ExpectBlank("Reprendre=0 system-wide");
}
