#include "platform/ConfigDialog.h"
#include "platform/Error.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace mz;

namespace {
// The file as the dialog writes it: names in Windows-1252.
std::string File(const std::string& fenetre, const std::string& couleur) {
    return "[G\xe9n\xe9ral]\r\nFen\xeatre=" + fenetre + "\r\nCouleur=" + couleur + "\r\n";
}

// The checked radio of a group, or 0 when none (which must never happen).
int CheckedIn(TfrmConfig& d, int first, int last) {
    int checked = 0, count = 0;
    for (int i = first; i <= last; ++i)
        if (d.Radio(i).Checked) checked = i, ++count;
    return count == 1 ? checked : 0;
}

class ErrorBoxes {
  public:
    ErrorBoxes() {
        FOld = SetErrorBoxHandler([this](const std::string& m) { Messages.push_back(m); });
    }
    ~ErrorBoxes() { SetErrorBoxHandler(FOld); }
    std::vector<std::string> Messages;

  private:
    TErrorBoxHandler FOld;
};
} // namespace

TEST(ConfigDialog, OpensOnWindowedWith32BitsWhateverTheFileSays) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "mazurelle.ini", File("0", "16"));
    TfrmConfig d(dir / "mazurelle.ini");
    EXPECT_TRUE(d.RadioButton4.Checked && d.RadioButton4.Enabled);
    EXPECT_TRUE(!d.RadioButton5.Checked && d.RadioButton5.Enabled);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(d.Radio(i).Enabled) << i;
    EXPECT_EQ(CheckedIn(d, 1, 3), 3);
    EXPECT_FALSE(d.Closed());
}

TEST(ConfigDialog, OkWritesWhatTheRadioButtonsShow) {
    // Clicks on radio buttons 1 to 5, then OK. 0 stands for a click on nothing.
    struct Case {
        std::vector<int> clicks;
        const char* fenetre;
        const char* couleur;
    } cases[] = {
        {{}, "1", "32"},
        {{5, 2, 4}, "1", "16"}, // the depth last checked is written in a window too
        {{5}, "0", "32"},
        {{5, 1}, "0", "8"},
        {{5, 1, 3}, "0", "32"},
        {{1, 2}, "1", "32"},          // disabled choices ignore clicks
        {{5, 5, 4, 4, 5}, "0", "32"}, // clicking the checked one changes nothing
    };
    for (const Case& c : cases) {
        test::TTempDir dir;
        TfrmConfig d(dir / "mazurelle.ini");
        for (int i : c.clicks) {
            d.ClickRadio(i);
            // One choice checked in each group at all times, and the groups are independent.
            ASSERT_NE(CheckedIn(d, 1, 3), 0);
            ASSERT_NE(CheckedIn(d, 4, 5), 0);
            // The depth choices are available exactly while "Non" is checked.
            for (int k = 1; k <= 3; ++k)
                ASSERT_EQ(d.Radio(k).Enabled, d.RadioButton5.Checked);
        }
        EXPECT_FALSE(d.Closed());
        d.ClickOK();
        EXPECT_TRUE(d.Closed());
        EXPECT_EQ(test::ReadFileBytes(dir / "mazurelle.ini"), File(c.fenetre, c.couleur))
            << ::testing::PrintToString(c.clicks);
    }
}

TEST(ConfigDialog, WindowedAndFullScreenHandlersOnlyToggleTheDepthChoices) {
    TfrmConfig d("/nonexistent/mazurelle.ini");
    d.RadioButton5Click();
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(d.Radio(i).Enabled) << i;
    d.ClickRadio(1);
    d.RadioButton4Click();
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(d.Radio(i).Enabled) << i;
    EXPECT_EQ(CheckedIn(d, 1, 3), 1); // disabling keeps the depth last chosen
    // The handlers themselves check nothing: "Oui" is still the one checked.
    EXPECT_TRUE(d.RadioButton4.Checked);
    EXPECT_FALSE(d.RadioButton5.Checked);
}

TEST(ConfigDialog, CancelEscapeAndTheCloseBoxWriteNothing) {
    using Action = void (TfrmConfig::*)();
    for (Action close : {&TfrmConfig::ClickCancel, &TfrmConfig::PressEscape, &TfrmConfig::CloseBox,
                         &TfrmConfig::BitBtn2Click}) {
        test::TTempDir dir;
        {
            TfrmConfig d(dir / "mazurelle.ini");
            d.ClickRadio(5);
            (d.*close)();
            EXPECT_TRUE(d.Closed());
        }
        EXPECT_FALSE(std::filesystem::exists(dir / "mazurelle.ini"));

        const std::string before = "; mine\r\n" + File("0", "16");
        test::WriteFileBytes(dir / "mazurelle.ini", before);
        TfrmConfig d(dir / "mazurelle.ini");
        d.ClickRadio(5);
        d.ClickRadio(1);
        (d.*close)();
        EXPECT_EQ(test::ReadFileBytes(dir / "mazurelle.ini"), before);
    }
}

TEST(ConfigDialog, OkUpdatesAnExistingFileInPlace) {
    test::TTempDir dir;
    test::WriteFileBytes(dir / "mazurelle.ini",
                         "[Autre]\r\nCouleur=4\r\n[G\xe9n\xe9ral]\r\nDEBUG=1\r\nFen\xeatre=0\r\n"
                         "Couleur=16\r\n; fin\r\n");
    TfrmConfig d(dir / "mazurelle.ini");
    d.ClickOK();
    EXPECT_EQ(test::ReadFileBytes(dir / "mazurelle.ini"),
              "[Autre]\r\nCouleur=4\r\n[G\xe9n\xe9ral]\r\nDEBUG=1\r\nFen\xeatre=1\r\n"
              "Couleur=32\r\n; fin\r\n");
}

TEST(ConfigDialog, AFileThatCannotBeWrittenIsReportedAndTheDialogStillCloses) {
    test::TTempDir dir;
    const std::string path = dir / "gone/mazurelle.ini";
    ErrorBoxes boxes;
    TfrmConfig d(path);
    d.ClickOK();
    EXPECT_TRUE(d.Closed());
    EXPECT_EQ(boxes.Messages, std::vector<std::string>{"Impossible d'écrire dans " + path});
    EXPECT_FALSE(std::filesystem::exists(path));

    // The handler itself fails before closing; only the OK button closes regardless.
    TfrmConfig direct(path);
    EXPECT_THROW(direct.Button1Click(), EPlatformError);
    EXPECT_FALSE(direct.Closed());
}

TEST(ConfigDialog, AFolderWhereTheFileShouldBeIsReportedInFrenchNamingIt) {
    test::TTempDir dir;
    const std::string path = dir / "mazurelle.ini";
    std::filesystem::create_directories(path);
    ErrorBoxes boxes;
    TfrmConfig d(path);
    d.ClickOK();
    EXPECT_TRUE(d.Closed());
    EXPECT_EQ(boxes.Messages, std::vector<std::string>{MsgCannotOpen(path)});
    EXPECT_TRUE(std::filesystem::is_empty(path));
}

TEST(ConfigDialog, AStandInPlaysTheUserOfTheModalDialog) {
    test::TTempDir dir;
    int shown = 0;
    TConfigPrompts old = SetConfigPrompts({nullptr, [&](TfrmConfig& d) {
                                               ++shown;
                                               d.ClickRadio(5);
                                               d.ClickOK();
                                           }});
    EXPECT_TRUE(ConfigPromptsAvailable());
    TfrmConfig d(dir / "mazurelle.ini");
    d.ShowModal();
    SetConfigPrompts(std::move(old));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(test::ReadFileBytes(dir / "mazurelle.ini"), File("0", "32"));

    // Headless and nobody standing in: the dialog returns at once, as if cancelled.
    EXPECT_FALSE(ConfigPromptsAvailable());
    TfrmConfig alone(dir / "other.ini");
    alone.ShowModal();
    EXPECT_FALSE(std::filesystem::exists(dir / "other.ini"));
}
