/*
 * Drives a real scenes form through its startup gate with scripted answers, and checks what the
 * user was asked, which settings file was written and whether the program then started or quit.
 * SetUp replaces the prompts with recorders: a warning or message box goes into Seen as text, and
 * a dialog is answered by the next entry of Answers. Run rebuilds the form, resets that script and
 * calls FormCreate, after which a test compares Seen, the form's mode, its surface and the bytes
 * on disk. TearDown must put the old prompts back, because the recorders capture the fixture.
 */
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
// Cancel, Escape and the close box must all count as leaving without a choice: nothing is written,
// so a first run asks again after any of them.
const TAnswer Cancel = [](TfrmConfig& d) { d.ClickCancel(); };
const TAnswer Escape = [](TfrmConfig& d) { d.PressEscape(); };
const TAnswer CloseBox = [](TfrmConfig& d) { d.CloseBox(); };
// Radio 5 picks full screen and radio 2 picks 16 bits, so on a writable file this ends as
// Fenêtre=0 and Couleur=16. Both differ from what a plain OK writes (1 and 32), which lets a test
// tell a real choice from the preset.
const TAnswer FullScreen16 = [](TfrmConfig& d) {
    d.ClickRadio(5);
    d.ClickRadio(2);
    d.ClickOK();
};

const std::string WarningText =
    "C'est le premier lancement de Mazurelle.\nVous devez configurer les options d'affichage";

// The exact bytes the dialog writes into a new file: CRLF line ends and Latin-1 accents, \xe9 for
// é and \xea for ê. A hex escape runs on for as long as hex digits follow, so these work because
// the next letters are n, r and t; an accent followed by a letter from a to f would need the
// literal split.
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
        // The previous prompts are kept for TearDown. A test may install other prompts in between,
        // since FOld still holds the ones from before SetUp.
        FOld = SetConfigPrompts({[this](const std::string& caption, const std::string& text) {
                                     // The first-run warning, or another box by its caption.
                                     if (caption == "Avertissement") {
                                         Seen.push_back("warning");
                                         EXPECT_EQ(text, WarningText);
                                     } else {
                                         // Caption and text are joined as "caption: text", the
                                         // form in which a test must spell any box other than the
                                         // first-run warning.
                                         Seen.push_back(caption + ": " + text);
                                     }
                                 },
                                 [this](TfrmConfig& d) {
                                     Seen.push_back("dialog");
                                     EXPECT_EQ(d.SettingsPath(), ExpectedSettingsPath);
                                     EXPECT_TRUE(FileExists(d.BannerPath()));
                                     // Nothing of the program is built while it asks.
                                     EXPECT_EQ(Form->SplashProgress(), 0);
                                     EXPECT_FALSE(DirectoryExists(Folder / "WorkDir"));
                                     EXPECT_FALSE(Form->Surface().Initialized());
                                     // The index moves on before the answer runs, so FAnswered
                                     // counts the dialogs answered, and Run can compare it with
                                     // the length of the script.
                                     if (FAnswered < Answers.size()) return Answers[FAnswered++](d);
                                     // A dialog beyond the script fails the test but is still
                                     // confirmed. Cancelling here could keep the first-run loop
                                     // asking forever.
                                     ADD_FAILURE() << "one dialog too many";
                                     d.ClickOK();
                                 }});
    }
    void TearDown() override {
        SetConfigPrompts(std::move(FOld));
        UiTest::TearDown();
    }
    // Starts the program afresh with the given command line and one answer per expected dialog.
    // The script and Seen are reset before FormCreate, since the gate runs inside it. With
    // installed false the settings sit beside the program in Folder; with true they are looked up
    // through the XDG folders, and the caller must set ExpectedSettingsPath to match.
    void Run(std::vector<std::string> args, std::vector<TAnswer> answers, bool installed = false) {
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::move(args), installed);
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
    // Folder belongs to the base class, so it is already built when this initialiser runs. Tests
    // that move the settings file change this before calling Run, because the dialog recorder
    // checks it.
    std::string ExpectedSettingsPath = Folder / "mazurelle.ini";

  private:
    size_t FAnswered = 0;
    TConfigPrompts FOld;
};

using Strings = std::vector<std::string>;

// Only the first argument counts, so the extra "autre" changes nothing. The file is put back to 1
// and 8 before each of the eight runs, as a confirmed run leaves 0 and 16 behind, while a
// cancelled one must leave 1 and 8.
TEST_F(ConfigGateTest, ConfigAsFirstArgumentInAnyCaseAsksOnceAndEndsTheRun) {
    for (const Strings& args :
         {Strings{"CONFIG"}, Strings{"config"}, Strings{"Config"}, Strings{"cOnFiG", "autre"}})
        for (bool confirm : {true, false}) {
            const std::string trace = args[0] + (confirm ? " confirmed" : " cancelled");
            Folder.Settings(File("1", "8"));
            Run(args, {confirm ? FullScreen16 : Cancel});
            EXPECT_EQ(Seen, Strings{"dialog"}) << trace;
            EXPECT_EQ(Form->Mode(), smQuit) << trace;
            // FormCreate stopped right after the gate: no splash, no work folder, no surface.
            EXPECT_EQ(Form->SplashProgress(), 0) << trace;
            EXPECT_TRUE(Form->WorkDir().empty()) << trace;
            EXPECT_FALSE(Form->Surface().Initialized()) << trace;
            EXPECT_EQ(Settings(), confirm ? File("0", "16") : File("1", "8")) << trace;
        }
}

TEST_F(ConfigGateTest, AnyOtherCommandLineStartsNormallyWithoutAsking) {
    // Near misses: the word in second place, a longer word, a trailing space and an empty
    // argument. The first argument must equal the word whole, with only its case ignored.
    for (const Strings& args : {Strings{}, Strings{"autre", "CONFIG"}, Strings{"CONFIGURE"},
                                Strings{"CONFIG "}, Strings{""}}) {
        Run(args, {});
        EXPECT_TRUE(Seen.empty()) << ::testing::PrintToString(args);
        EXPECT_EQ(Form->Mode(), smCompose) << ::testing::PrintToString(args);
        EXPECT_EQ(Form->SplashProgress(), 10);
    }
    EXPECT_EQ(Settings(), File("1", "32")); // untouched
}

TEST_F(ConfigGateTest, ConfigWithoutAFileConfirmedWritesItAndEnds) {
    RemoveSettings();
    Run({"CONFIG"}, {Ok});
    EXPECT_EQ(Seen, Strings{"dialog"});
    EXPECT_EQ(Form->Mode(), smQuit);
    EXPECT_EQ(Settings(), File("1", "32"));
}

// Cancelling the requested dialog normally ends the run, but with no file there is nothing to
// start from later, so the gate falls into the first-run loop. The first dialog comes without a
// warning and the two later ones each follow one: three answers, five entries in Seen.
TEST_F(ConfigGateTest, ConfigWithoutAFileCancelledGoesThroughTheFirstRunLoopThenStarts) {
    RemoveSettings();
    Run({"config"}, {Cancel, Escape, FullScreen16});
    EXPECT_EQ(Seen, (Strings{"dialog", "warning", "dialog", "warning", "dialog"}));
    // A normal start that reads what was just chosen.
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Form->SplashProgress(), 10);
    EXPECT_FALSE(Form->Windowed());
    EXPECT_EQ(Form->Surface().Depth, 16);
    EXPECT_TRUE(Form->Surface().FullScreenOption);
}

TEST_F(ConfigGateTest, WithoutAFileTheWarningAndTheDialogComeBackUntilItIsWritten) {
    RemoveSettings();
    // Four refusals, then OK: the warning returns before each dialog, giving ten entries. The
    // refusals are not write errors, so no message box may appear.
    Run({}, {Cancel, Escape, CloseBox, Cancel, Ok});
    Strings expected;
    for (int i = 0; i < 5; ++i)
        expected.insert(expected.end(), {"warning", "dialog"});
    EXPECT_EQ(Seen, expected);
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_TRUE(Form->Windowed());
    EXPECT_EQ(Form->Surface().Depth, 32);
    EXPECT_EQ(Settings(), File("1", "32"));
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(ConfigGateTest, ASettingsFileThatCannotBeWrittenIsReportedAndAskedForAgain) {
    // A link into a folder that does not exist: no file there, and none can be made.
    RemoveSettings();
    // The existence check follows the link and finds nothing, and opening it for writing fails
    // because the target's folder is absent. This makes the write fail without relying on file
    // permissions.
    std::filesystem::create_symlink(Folder / "missing/mazurelle.ini", Folder / "mazurelle.ini");
    const TAnswer repairThenOk = [this](TfrmConfig& d) {
        // Removes the link itself, not its target, so the OK that follows can create an ordinary
        // file at the same path.
        std::filesystem::remove(Folder / "mazurelle.ini");
        d.ClickOK();
    };
    Run({}, {Ok, repairThenOk});
    EXPECT_EQ(Seen, (Strings{"warning", "dialog", "warning", "dialog"}));
    EXPECT_EQ(Boxes.Messages, Strings{"Impossible d'écrire dans " + (Folder / "mazurelle.ini")});
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Settings(), File("1", "32"));
}

TEST_F(ConfigGateTest, WithNobodyToAnswerAHeadlessStartDoesNotWait) {
    // Empty prompts mean there is no one to ask. The gate must then go on with the built-in
    // defaults and write no file; looping until one exists would hang. Those defaults are full
    // screen, unlike the windowed 1 and 32 that an untouched dialog writes.
    SetConfigPrompts({});
    RemoveSettings();
    Run({}, {});
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_FALSE(Form->Windowed()); // the defaults: full screen at 32 bits
    EXPECT_EQ(Form->Surface().Depth, 32);
    EXPECT_FALSE(FileExists(Folder / "mazurelle.ini"));
}

// An installed program: the user's own settings, then the system-wide files a school wrote once
// for every account.
TEST_F(ConfigGateTest, SystemWideSettingsThatAnswerBothQuestionsStartANewUserStraightAway) {
    // One row is one start of an installed program. The question is skipped when both display keys
    // can be found, whichever files they come from; with one missing, the dialog is shown and its
    // result goes to the user's own file. In the row with only Fenêtre=0, OK writes 1 and 32, and
    // the start is windowed because the user's file wins over the system-wide 0.
    struct Case {
        const char* school; // settings lines of the first system-wide folder, "" for no file
        const char* vendor; // of the second
        const char* own;    // the user's own file, "" for none
        Strings args;
        std::vector<TAnswer> answers;
        Strings seen;
        bool windowed;
        int depth;
        const char* ownAfter; // the user's file afterwards, "" for none
    } cases[] = {
        {"Fenêtre=1\nCouleur=32\n", "", "", {}, {}, {}, true, 32, ""},
        {"Fenêtre=0\nCouleur=16\n", "", "", {}, {}, {}, false, 16, ""},
        // Both answers, spread over two files.
        {"Fenêtre=1\n", "Couleur=16\n", "", {}, {}, {}, true, 16, ""},
        // Half an answer: the user is asked, and their own file is written.
        {"Fenêtre=0\n", "", "", {}, {Ok}, {"warning", "dialog"}, true, 32, "1|32"},
        {"", "", "", {}, {Ok}, {"warning", "dialog"}, true, 32, "1|32"},
        // The user's own file comes first, key by key.
        {"Fenêtre=1\nCouleur=16\n", "", "0|8", {}, {}, {}, false, 8, "0|8"},
        {"Fenêtre=1\nCouleur=16\n",
         "",
         "[G\xe9n\xe9ral]\r\nFen\xeatre=0\r\n",
         {},
         {},
         {},
         false,
         16,
         "[G\xe9n\xe9ral]\r\nFen\xeatre=0\r\n"},
    };
    // Expands the table's shorthand: "0|8" becomes File("0", "8"). Text without a bar is taken as
    // it stands, so a row can give a partial file in full, and "" stays empty, which is also what
    // reading an absent file is expected to give.
    auto ownBytes = [](const std::string& desc) {
        const size_t bar = desc.find('|');
        return bar == std::string::npos ? desc : File(desc.substr(0, bar), desc.substr(bar + 1));
    };
    for (const Case& c : cases) {
        // A new home for each row, so a file written by one row cannot answer the questions of the
        // next.
        TTempDir home;
        TScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
        TScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
        // The slash binds tighter than the plus, so this yields two full paths joined by a colon,
        // the separator XDG_CONFIG_DIRS uses.
        TScopedEnv dirs("XDG_CONFIG_DIRS", (home / "school:" + home / "vendor").c_str());
        for (auto [folder, body] : {std::pair{"school", c.school}, std::pair{"vendor", c.vendor}})
            if (*body) {
                std::filesystem::create_directories(home / (folder + std::string("/mazurelle")));
                // The accents here are UTF-8 and the lines end in LF, whereas the user's file is
                // Latin-1 with CRLF. The rows therefore also check that both encodings of the key
                // names are read.
                WriteFileBytes(home / (folder + std::string("/mazurelle/mazurelle.ini")),
                               std::string("[Général]\n") + body);
            }
        const std::string own = home / "config/mazurelle/mazurelle.ini";
        if (*c.own) {
            std::filesystem::create_directories(home / "config/mazurelle");
            WriteFileBytes(own, ownBytes(c.own));
        }
        ExpectedSettingsPath = own;
        const std::string trace = std::string(c.school) + "|" + c.vendor + "|" + c.own;
        Run(c.args, c.answers, true);
        EXPECT_EQ(Seen, c.seen) << trace;
        EXPECT_EQ(Form->Mode(), smCompose) << trace;
        EXPECT_EQ(Form->Windowed(), c.windowed) << trace;
        EXPECT_EQ(Form->Surface().Depth, c.depth) << trace;
        // Also covers the starts that ask nothing: the user's file must not be created, nor a
        // partial one completed with values taken from the system-wide files.
        EXPECT_EQ(ReadFileBytes(own), ownBytes(c.ownAfter)) << trace;
        if (*c.school) { // the school's file is only ever read
            EXPECT_EQ(ReadFileBytes(home / "school/mazurelle/mazurelle.ini"),
                      std::string("[Général]\n") + c.school)
                << trace;
        }
    }
}

TEST_F(ConfigGateTest, ConfigStillWritesTheUsersOwnFileOverTheSystemWideOne) {
    TTempDir home;
    TScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
    TScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
    TScopedEnv dirs("XDG_CONFIG_DIRS", (home / "school").c_str());
    std::filesystem::create_directories(home / "school/mazurelle");
    const std::string school = File("1", "32");
    WriteFileBytes(home / "school/mazurelle/mazurelle.ini", school);
    // The test does not create this folder, so the run itself has to make it before the file can
    // be written.
    ExpectedSettingsPath = home / "config/mazurelle/mazurelle.ini";
    Run({"CONFIG"}, {FullScreen16}, true);
    EXPECT_EQ(Seen, Strings{"dialog"});
    EXPECT_EQ(Form->Mode(), smQuit);
    EXPECT_EQ(ReadFileBytes(home / "config/mazurelle/mazurelle.ini"), File("0", "16"));
    EXPECT_EQ(ReadFileBytes(home / "school/mazurelle/mazurelle.ini"), school);
    // The next start takes the user's choice.
    Run({}, {}, true);
    EXPECT_TRUE(Seen.empty());
    EXPECT_FALSE(Form->Windowed());
    EXPECT_EQ(Form->Surface().Depth, 16);
}

// XDG_CONFIG_DIRS offers a complete answer, 0 and 16, yet a run that is not installed must still
// ask. The result, 1 and 32, shows that the system-wide values did not become the dialog's preset
// either.
TEST_F(ConfigGateTest, APortableCopyTakesNothingFromTheSystemWideSettings) {
    TTempDir home;
    TScopedEnv dirs("XDG_CONFIG_DIRS", (home / "school").c_str());
    std::filesystem::create_directories(home / "school/mazurelle");
    WriteFileBytes(home / "school/mazurelle/mazurelle.ini", File("0", "16"));
    RemoveSettings();
    Run({}, {Ok});
    EXPECT_EQ(Seen, (Strings{"warning", "dialog"}));
    EXPECT_TRUE(Form->Windowed());
    EXPECT_EQ(Settings(), File("1", "32"));
}

TEST_F(ConfigGateTest, AFileNamedInCapitalsIsTheSettingsFile) {
    RemoveSettings();
    // Starts with a UTF-8 byte order mark, which must not hide the section header that follows it
    // on the first line.
    WriteFileBytes(Folder / "MAZURELLE.INI", "\xEF\xBB\xBF[Général]\nFenêtre=0\nCouleur=16\n");
    ExpectedSettingsPath = Folder / "MAZURELLE.INI";
    Run({}, {});
    EXPECT_TRUE(Seen.empty());
    EXPECT_FALSE(Form->Windowed());
    EXPECT_EQ(Form->Surface().Depth, 16);
    // The earlier normal start left this folder behind, and the dialog recorder expects it to be
    // absent.
    std::filesystem::remove_all(Folder / "WorkDir"); // the dialog comes before anything is built
    Run({"CONFIG"}, {Ok});
    // The confirmed dialog updates the capitalised file in place. The mark and the section name
    // keep their bytes, while the two keys are rewritten in Latin-1 and the lines now end in CRLF.
    // Creating a second, lower-case file would leave two candidates for the next start.
    EXPECT_EQ(ReadFileBytes(Folder / "MAZURELLE.INI"),
              "\xEF\xBB\xBF[Général]\r\nFen\xeatre=1\r\nCouleur=32\r\n");
    EXPECT_FALSE(FileExists(Folder / "mazurelle.ini"));
}

using ConfigGateDeathTest = ConfigGateTest;

// The suite name ends in DeathTest so that googletest runs it ahead of the ordinary suites. The
// fixture's settings file exists, so one Cancel is enough to reach the quit mode.
TEST_F(ConfigGateDeathTest, AConfigurationOnlyRunClosesAtActivationAndReleasesAnEmptyDrawing) {
    Run({"CONFIG"}, {Cancel});
    ASSERT_EQ(Form->Mode(), smQuit);
    // Closing the application is for good, so it is watched in a child process.
    EXPECT_EXIT(
        {
            Form->FormActivate();
            Form->FormDestroy();
            std::_Exit(TApplication::Instance().Closing() && !Form->Surface().Initialized() ? 0
                                                                                            : 1);
        },
        ::testing::ExitedWithCode(0), "");
    Form->FormDestroy(); // the drawing was never initialised: releasing it is harmless
    EXPECT_FALSE(Form->Document().Drawing.Canvas.has_value());
}

TEST_F(ConfigGateTest, DisplayKeysTheSchoolLocksAreGreyedOutAndNeverWritten) {
    // Written as the box recorder stores it, with the caption "Configuration" in front of the
    // text.
    const std::string lockedBox =
        "Configuration: L'affichage de Mazurelle est réglé pour tous les comptes de cet "
        "ordinateur, dans les réglages du système : il ne peut pas être changé ici.";
    // The Son line has nothing to do with the display and must survive every write.
    const std::string own = "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nSon=0\r\n";
    struct Case {
        const char* school;
        Strings seen;
        std::vector<int> disabled; // radio buttons greyed out once the user has clicked
        const char* ownAfter;      // "" for the user's file left byte for byte
    } cases[] = {
        {"Fenêtre[$i]=0\nCouleur[$i]=16\n", {lockedBox}, {}, ""},
        {"Fenêtre=0\n[Général][$i]\nCouleur=16\n", {lockedBox}, {}, ""},
        {"Fen\xeatre[$i]=0\n",
         {"dialog"},
         {4, 5},
         "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nSon=0\r\nCouleur=8\r\n"},
        {"Couleur[$i]=16\n", {"dialog"}, {1, 2, 3}, "[G\xe9n\xe9ral]\r\nFen\xeatre=0\r\nSon=0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.school);
        TTempDir home;
        TScopedEnv config("XDG_CONFIG_HOME", (home / "config").c_str());
        TScopedEnv data("XDG_DATA_HOME", (home / "data").c_str());
        TScopedEnv dirs("XDG_CONFIG_DIRS", (home / "school").c_str());
        std::filesystem::create_directories(home / "school/mazurelle");
        WriteFileBytes(home / "school/mazurelle/mazurelle.ini",
                       std::string("[Général]\n") + c.school);
        std::filesystem::create_directories(home / "config/mazurelle");
        const std::string ownPath = home / "config/mazurelle/mazurelle.ini";
        WriteFileBytes(ownPath, own);
        ExpectedSettingsPath = ownPath;
        std::vector<int> disabled;
        // Captures the row's locals by reference, so it may only be called during this row's Run.
        // The button states are read after the clicks and before OK closes the dialog.
        const TAnswer answer = [&](TfrmConfig& d) {
            d.ClickRadio(5); // full screen, 8 bits: a locked group ignores the click
            d.ClickRadio(1);
            for (int i = 1; i <= 5; ++i)
                if (!d.Radio(i).Enabled) disabled.push_back(i);
            d.ClickOK();
        };
        // A fully locked row gets an empty script: if the dialog appeared anyway, the recorder
        // would fail the test. The run ends in quit mode in both cases, since CONFIG asks for
        // settings and not for a start.
        Run({"CONFIG"},
            c.seen.front() == "dialog" ? std::vector<TAnswer>{answer} : std::vector<TAnswer>{},
            true);
        EXPECT_EQ(Seen, c.seen);
        EXPECT_EQ(Form->Mode(), smQuit);
        if (c.seen.front() == "dialog") {
            EXPECT_EQ(disabled, c.disabled);
            EXPECT_EQ(ReadFileBytes(ownPath), c.ownAfter);
        } else {
            EXPECT_EQ(ReadFileBytes(ownPath), own);
        }
    }
}
