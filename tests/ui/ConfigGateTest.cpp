#include "ui/UiFixture.h"

#include "platform/ConfigDialog.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <functional>

using namespace mz;
using namespace mz::test;

namespace {
using TAnswer = std::function<void(TfrmConfig&)>;
const TAnswer Ok = [](TfrmConfig& d) { d.ClickOK(); };
const TAnswer Cancel = [](TfrmConfig& d) { d.ClickCancel(); };
const TAnswer Escape = [](TfrmConfig& d) { d.PressEscape(); };
const TAnswer CloseBox = [](TfrmConfig& d) { d.CloseBox(); };
const TAnswer FullScreen16 = [](TfrmConfig& d) {
    d.ClickRadio(5);
    d.ClickRadio(2);
    d.ClickOK();
};

const std::string WarningText =
    "C'est le premier lancement de Mazurelle.\nVous devez configurer les options d'affichage";

std::string File(const std::string& fenetre, const std::string& couleur) {
    return "[G\xe9n\xe9ral]\r\nFen\xeatre=" + fenetre + "\r\nCouleur=" + couleur + "\r\n";
}
} // namespace

// A scripted user answers the warning box and the dialog; what the gate showed is recorded,
// with what had been built of the program each time the dialog came.
class ConfigGateTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        FOld = SetConfigPrompts({[this](const std::string& caption, const std::string& text) {
                                     Seen.push_back("warning");
                                     EXPECT_EQ(caption, "Avertissement");
                                     EXPECT_EQ(text, WarningText);
                                 },
                                 [this](TfrmConfig& d) {
                                     Seen.push_back("dialog");
                                     EXPECT_EQ(d.SettingsPath(), Folder / "mazurelle.ini");
                                     EXPECT_TRUE(FileExists(d.BannerPath()));
                                     // Nothing of the program is built while it asks.
                                     EXPECT_EQ(Form->SplashProgress(), 0);
                                     EXPECT_FALSE(DirectoryExists(Folder / "WorkDir"));
                                     EXPECT_FALSE(Form->MainDraw.Initialized());
                                     if (FAnswered < Answers.size()) return Answers[FAnswered++](d);
                                     ADD_FAILURE() << "one dialog too many";
                                     d.ClickOK();
                                 }});
    }
    void TearDown() override {
        SetConfigPrompts(std::move(FOld));
        UiTest::TearDown();
    }
    void Run(std::vector<std::string> args, std::vector<TAnswer> answers) {
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::move(args));
        Answers = std::move(answers);
        FAnswered = 0;
        Seen.clear();
        Form->FormCreate();
        EXPECT_EQ(FAnswered, Answers.size()) << "the user was asked fewer times than expected";
    }
    void RemoveSettings() { std::filesystem::remove(Folder / "mazurelle.ini"); }
    std::string Settings() const { return ReadFileBytes(Folder / "mazurelle.ini"); }

    std::vector<TAnswer> Answers;
    std::vector<std::string> Seen;

  private:
    size_t FAnswered = 0;
    TConfigPrompts FOld;
};

using Strings = std::vector<std::string>;

TEST_F(ConfigGateTest, ConfigAsFirstArgumentInAnyCaseAsksOnceAndEndsTheRun) {
    for (const Strings& args :
         {Strings{"CONFIG"}, Strings{"config"}, Strings{"Config"}, Strings{"cOnFiG", "autre"}})
        for (bool confirm : {true, false}) {
            const std::string trace = args[0] + (confirm ? " confirmed" : " cancelled");
            Folder.Settings(File("1", "8"));
            Run(args, {confirm ? FullScreen16 : Cancel});
            EXPECT_EQ(Seen, Strings{"dialog"}) << trace;
            EXPECT_EQ(Form->FMode, smQuit) << trace;
            // FormCreate stopped right after the gate: no splash, no work folder, no surface.
            EXPECT_EQ(Form->SplashProgress(), 0) << trace;
            EXPECT_TRUE(Form->FWorkDir.empty()) << trace;
            EXPECT_FALSE(Form->MainDraw.Initialized()) << trace;
            EXPECT_EQ(Settings(), confirm ? File("0", "16") : File("1", "8")) << trace;
        }
}

TEST_F(ConfigGateTest, AnyOtherCommandLineStartsNormallyWithoutAsking) {
    for (const Strings& args : {Strings{}, Strings{"autre", "CONFIG"}, Strings{"CONFIGURE"},
                                Strings{"CONFIG "}, Strings{""}}) {
        Run(args, {});
        EXPECT_TRUE(Seen.empty()) << ::testing::PrintToString(args);
        EXPECT_EQ(Form->FMode, smCompose) << ::testing::PrintToString(args);
        EXPECT_EQ(Form->SplashProgress(), 10);
    }
    EXPECT_EQ(Settings(), File("1", "32")); // untouched
}

TEST_F(ConfigGateTest, ConfigWithoutAFileConfirmedWritesItAndEnds) {
    RemoveSettings();
    Run({"CONFIG"}, {Ok});
    EXPECT_EQ(Seen, Strings{"dialog"});
    EXPECT_EQ(Form->FMode, smQuit);
    EXPECT_EQ(Settings(), File("1", "32"));
}

TEST_F(ConfigGateTest, ConfigWithoutAFileCancelledGoesThroughTheFirstRunLoopThenStarts) {
    RemoveSettings();
    Run({"config"}, {Cancel, Escape, FullScreen16});
    EXPECT_EQ(Seen, (Strings{"dialog", "warning", "dialog", "warning", "dialog"}));
    // A normal start that reads what was just chosen.
    EXPECT_EQ(Form->FMode, smCompose);
    EXPECT_EQ(Form->SplashProgress(), 10);
    EXPECT_FALSE(Form->FWindowed);
    EXPECT_EQ(Form->MainDraw.Depth, 16);
    EXPECT_TRUE(Form->MainDraw.FullScreenOption);
}

TEST_F(ConfigGateTest, WithoutAFileTheWarningAndTheDialogComeBackUntilItIsWritten) {
    RemoveSettings();
    Run({}, {Cancel, Escape, CloseBox, Cancel, Ok});
    Strings expected;
    for (int i = 0; i < 5; ++i)
        expected.insert(expected.end(), {"warning", "dialog"});
    EXPECT_EQ(Seen, expected);
    EXPECT_EQ(Form->FMode, smCompose);
    EXPECT_TRUE(Form->FWindowed);
    EXPECT_EQ(Form->MainDraw.Depth, 32);
    EXPECT_EQ(Settings(), File("1", "32"));
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(ConfigGateTest, ASettingsFileThatCannotBeWrittenIsReportedAndAskedForAgain) {
    // A link into a folder that does not exist: no file there, and none can be made.
    RemoveSettings();
    std::filesystem::create_symlink(Folder / "missing/mazurelle.ini", Folder / "mazurelle.ini");
    const TAnswer repairThenOk = [this](TfrmConfig& d) {
        std::filesystem::remove(Folder / "mazurelle.ini");
        d.ClickOK();
    };
    Run({}, {Ok, repairThenOk});
    EXPECT_EQ(Seen, (Strings{"warning", "dialog", "warning", "dialog"}));
    EXPECT_EQ(Boxes.Messages, Strings{"Impossible d'écrire dans " + (Folder / "mazurelle.ini")});
    EXPECT_EQ(Form->FMode, smCompose);
    EXPECT_EQ(Settings(), File("1", "32"));
}

TEST_F(ConfigGateTest, WithNobodyToAnswerAHeadlessStartDoesNotWait) {
    SetConfigPrompts({});
    RemoveSettings();
    Run({}, {});
    EXPECT_EQ(Form->FMode, smCompose);
    EXPECT_FALSE(Form->FWindowed); // the defaults: full screen at 32 bits
    EXPECT_EQ(Form->MainDraw.Depth, 32);
    EXPECT_FALSE(FileExists(Folder / "mazurelle.ini"));
}

using ConfigGateDeathTest = ConfigGateTest;

TEST_F(ConfigGateDeathTest, AConfigurationOnlyRunClosesAtActivationAndReleasesAnEmptyDrawing) {
    Run({"CONFIG"}, {Cancel});
    ASSERT_EQ(Form->FMode, smQuit);
    // Closing the application is for good, so it is watched in a child process.
    EXPECT_EXIT(
        {
            Form->FormActivate();
            Form->FormDestroy();
            std::_Exit(TApplication::Instance().Closing() && !Form->MainDraw.Initialized() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    Form->FormDestroy(); // the drawing was never initialised: releasing it is harmless
    EXPECT_FALSE(Drawing.Canvas.has_value());
}
