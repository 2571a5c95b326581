#include "ui/UiFixture.h"

#include "platform/Paths.h"

using namespace mz;
using namespace mz::test;

TEST_F(UiTest, StartUpBuildsEveryPieceOfRunTimeState) {
    Form->FormCreate();
    EXPECT_EQ(Form->SplashProgress(), 10); // ten of twenty steps when the splash goes away
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Form->AppDir(), Folder.Path());
    EXPECT_EQ(Form->WorkDir(), Folder / "WorkDir");
    EXPECT_TRUE(DirectoryExists(Form->WorkDir()));
    EXPECT_EQ(Form->PictureStyle(), psColour);
    EXPECT_EQ(Form->SceneIndex(), 0);
    EXPECT_EQ(Form->ObjectIndex(), 0);
    EXPECT_EQ(Form->CurrentColour(), -1);
    EXPECT_EQ(Form->ReturnMode(), smNone); // no screen to return to yet
    EXPECT_EQ(Form->State().Hand.Carried(), ckNothing);
    EXPECT_EQ(Form->ToolLibrary().Count(), 35); // with the four pictures of the visible aids
    EXPECT_EQ(Form->SceneLibrary(psColour).Count(), 11);
    EXPECT_EQ(Form->SceneLibrary(psLineArt).Count(), 11);
    EXPECT_EQ(Form->ObjectLibrary(psColour).Count(), 12);
    EXPECT_TRUE(Form->ObjectLibrary(psColour).Item(0).Transparent());
    EXPECT_EQ(Form->Document().Drawing.SceneIndex, -1);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Width(), 640);
    EXPECT_TRUE(Form->State().HandPicture.Empty());
    EXPECT_FALSE(Form->State().TooltipsOn);
    EXPECT_FALSE(Form->Document().Undo.Available());
    EXPECT_TRUE(Form->Surface().Initialized());
    EXPECT_EQ(ScreenCursor(), TCursor::crHourGlass); // until the pointer first moves
}

TEST_F(UiTest, SettingsDecideTheDisplay) {
    struct Case {
        const char* file; // names in Windows-1252 as the program writes them
        bool windowed;
        int depth;
    } cases[] = {
        {nullptr, false, 32},
        {"[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n", true, 32},
        {"[G\xe9n\xe9ral]\r\nFen\xeatre=2\r\nCouleur=24\r\n", true, 8},
        {"[G\xe9n\xe9ral]\r\nFen\xeatre=oui\r\nCouleur=0x10\r\n", false, 16},
        {"[G\xe9n\xe9ral]\r\nCouleur=abc\r\n", false, 32},
        {"[G\xe9n\xe9ral]\r\nCouleur=15\r\n", false, 8},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Folder / "mazurelle.ini");
        if (c.file) Folder.Settings(c.file);
        TfrmScenes form(Folder.Path(), {});
        form.FormCreate();
        EXPECT_EQ(form.Windowed(), c.windowed) << (c.file ? c.file : "no file");
        EXPECT_EQ(form.Surface().Depth, c.depth) << (c.file ? c.file : "no file");
        // Full screen is only an option until the activation initialises the surface again.
        EXPECT_EQ(form.Surface().FullScreenOption, !c.windowed);
        form.FormDestroy();
    }
}

// A settings file that cannot be read (too large, or a folder at its name) starts the program
// with the defaults and one box naming it; no question is asked that could never be answered.
TEST_F(UiTest, AnUnreadableSettingsFileStartsWithTheDefaultsAndSaysSo) {
    const std::string path = Folder / "mazurelle.ini";
    for (bool folder : {false, true}) {
        std::filesystem::remove_all(path);
        if (folder)
            std::filesystem::create_directories(path);
        else
            Folder.Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\n; " + std::string(2 << 20, 'x'));
        Boxes.Messages.clear();
        TfrmScenes form(Folder.Path(), {});
        form.FormCreate();
        EXPECT_EQ(form.Mode(), smCompose) << folder;
        EXPECT_FALSE(form.Windowed()) << folder; // the default: full screen
        ASSERT_EQ(Boxes.Messages.size(), 1u) << folder;
        EXPECT_EQ(Boxes.Messages[0].rfind(folder
                                              ? MsgCannotOpen(path)
                                              : MsgDamagedFile(path, "trop grand : plus de 1 Mo"),
                                          0),
                  0u)
            << Boxes.Messages[0];
        form.FormDestroy();
    }
}

TEST_F(UiTest, AMissingLibraryStopsTheStartUpWithItsPath) {
    std::filesystem::remove(Folder / "res/Scenes");
    std::filesystem::create_directories(Folder / "res/Scenes");
    try {
        Form->FormCreate();
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Impossible d'ouvrir le fichier " + (Folder / "res/Scenes/thScnbin.dxg"));
    }
    EXPECT_EQ(Form->Mode(), smNone);
}

TEST_F(UiTest, TheToolLibraryPreparationSkipsTooltipsAndTheLastItem) {
    auto item = [](const std::string& name, TColor corner) {
        TPictureItem i;
        i.Name = name;
        i.Picture = Bitmap(2, 2);
        i.Picture.SetPixel(0, 0, corner);
        i.SetTransparentColor(0x123456);
        i.SetTransparent(false);
        return i;
    };
    const std::vector<TPictureItem> stored = {item("interf", 0xFE00FE), item("T_Quitter", 0x111111),
                                              item("xT_y", 0x222222), item("t_small", 0x333333),
                                              item("last", 0x444444)};
    // The start reads the library and prepares it; nothing is drawn from it yet.
    PrivateTools([&](std::vector<TPictureItem>& items) { items = stored; });
    Form->FormCreate();
    const TPictureLibrary& tools = Form->ToolLibrary();
    ASSERT_EQ(tools.Count(), 5);
    EXPECT_TRUE(tools.Item(0).Transparent());
    EXPECT_EQ(tools.Item(0).TransparentColor(), 0xFE00FEu);
    EXPECT_FALSE(tools.Item(1).Transparent()); // "T_" anywhere keeps what was stored
    EXPECT_FALSE(tools.Item(2).Transparent());
    EXPECT_TRUE(tools.Item(3).Transparent()); // "t_" is not "T_"
    EXPECT_EQ(tools.Item(3).TransparentColor(), 0x333333u);
    EXPECT_FALSE(tools.Item(4).Transparent()); // the last item is never visited
    EXPECT_EQ(tools.Item(4).TransparentColor(), 0x123456u);

    for (int n : {0, 1}) { // with one item or none nothing is visited
        PrivateTools([&](std::vector<TPictureItem>& items) {
            items.assign(stored.begin(), stored.begin() + n);
        });
        UiTest::TearDown();
        UiTest::SetUp();
        Form->FormCreate();
        ASSERT_EQ(Form->ToolLibrary().Count(), n);
        for (const TPictureItem& i : Form->ToolLibrary().Items())
            EXPECT_FALSE(i.Transparent());
    }
}

TEST_F(UiTest, SceneObjectsAreReloadedAndPreparedForAnyScene) {
    Start();
    Form->LoadSceneObjects(11);
    EXPECT_EQ(Form->ObjectLibrary(psColour).Count(), 36);
    EXPECT_EQ(Form->ObjectLibrary(psLineArt).Count(), 36);
    EXPECT_TRUE(Form->ObjectLibrary(psLineArt).Item(35).Transparent());
    EXPECT_EQ(Form->ObjectLibrary(psLineArt).Item(35).TransparentColor(),
              Form->ObjectLibrary(psLineArt).Item(35).Picture.Pixel(0, 0));
    EXPECT_THROW(Form->LoadSceneObjects(12), EPlatformError);
    EXPECT_EQ(Form->ObjectLibrary(psColour).Count(),
              36); // the library whose file failed keeps its contents
}
