// The picture of each saved drawing left in the user's Pictures folder for the parents.
#include "ui/UiFixture.h"

#include "platform/Paths.h"
#include "platform/PngFile.h"
#include "ui/DrawingPicture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

namespace {

// The two fills share no colour channel, so an old picture cannot be taken for the new one.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00;

// A point of the picture that is neither its background (pixel (0, 0)) nor an outline.
TPoint OpaquePoint(const Bitmap& p) {
    // Starts halfway down and a quarter of the way across, then goes row by row: in a 100 by 80
    // picture the first point tried is (25, 40). The result is relative to the picture, so callers
    // add the object's Left and Top.
    for (int y = p.Height() / 2; y < p.Height(); ++y)
        for (int x = p.Width() / 4; x < p.Width(); ++x)
            if (p.Pixel(x, y) != p.Pixel(0, 0) && p.Pixel(x, y) != clBlack) return {x, y};
    // A function that returns a value cannot use a fatal assertion, so the failure is recorded and
    // a valid point is returned.
    ADD_FAILURE() << "no opaque point";
    return {0, 0};
}

class DrawingPictureTest : public UiTest {
  protected:
    void StartWith(const std::string& extraSettings) {
        Folder.Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n" + extraSettings);
        Start();
    }
    // An object of the current scene dropped with its centre at `at`.
    const TPlacedObject& PlaceAt(TPoint at) {
        Click(ObjectCellArea);
        Move(at);
        Click(at);
        return Form->Document().Drawing.Objects->back();
    }
    void SaveInto(int slot, const std::vector<TPoint>& slotPoints) {
        Click(SaveArea); // the save button
        ASSERT_EQ(Form->Mode(), smSave);
        for (const TPoint p : slotPoints) {
            Move(p);
            Guarded([&] { Release(p); });
        }
    }
    std::set<std::string> PictureFolderEntries(const std::string& below = "Mazurelle") const {
        std::set<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(Pictures / below, ec), end; !ec && it != end;
             it.increment(ec))
            names.insert(it->path().filename().string());
        return names;
    }
    // The album's pictures in the order they were made ("x.png", then "x (2).png" ...).
    std::vector<Bitmap> AlbumPictures() const {
        const std::set<std::string> found = PictureFolderEntries("Mazurelle/album");
        std::vector<std::string> names(found.begin(), found.end());
        std::stable_sort(names.begin(), names.end(),
                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
        std::vector<Bitmap> pictures;
        for (const std::string& name : names) {
            EXPECT_NE(name.find(" dessin 2"), std::string::npos) << name;
            pictures.push_back(LoadPngFile(Pictures / ("Mazurelle/album/" + name)));
        }
        return pictures;
    }

    // Must be declared before PicturesDir, whose initialiser reads its path; members are built in
    // this order and destroyed in reverse.
    TTempDir Pictures;
    TScopedEnv PicturesDir{"XDG_PICTURES_DIR", Pictures.Path().c_str()};
};

const TPoint Slot2 = MiddleOf(GallerySlots[1].Area);

} // namespace

TEST_F(DrawingPictureTest, ASaveIntoSlotTwoLeavesItsPictureAsTheCompositionScreenShowsIt) {
    StartWith("");
    Click(SceneCellArea); // the scene
    const TPlacedObject coloured = PlaceAt(InQuarter(TQuarter::TopLeft));
    Click(StyleArea); // the next one in line art
    const TPlacedObject outlined = PlaceAt(InQuarter(TQuarter::BottomRight));
    SaveInto(2, {Slot2});
    ASSERT_EQ(Form->Mode(), smCompose);
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_TRUE(FileExists(Form->SlotPath(2)));

    const std::string path = Pictures / "Mazurelle/dessin-2.png";
    EXPECT_EQ(DrawingPicturePath(2), path);
    const Bitmap picture = LoadPngFile(path);
    ASSERT_EQ(picture.Width(), 640);
    ASSERT_EQ(picture.Height(), 480);
    // Nothing left over; the album holds the same picture.
    EXPECT_EQ(PictureFolderEntries(), (std::set<std::string>{"album", "dessin-2.png"}));
    const std::vector<Bitmap> album = AlbumPictures();
    ASSERT_EQ(album.size(), 1u);
    EXPECT_TRUE(album[0].SamePixels(picture));

    // The back buffer was given back as the screen drew it: the same as a fresh redraw.
    const Bitmap shown = Form->Surface().Surface();
    Form->RedrawScreen(false);
    EXPECT_TRUE(shown.SamePixels(Form->Surface().Surface()));
    // Each object in its own look where it was placed, and the scene around them.
    for (const TPlacedObject* o : {&coloured, &outlined}) {
        const TPoint p = OpaquePoint(o->Picture);
        EXPECT_EQ(picture.Pixel(o->Left + p.x, o->Top + p.y), o->Picture.Pixel(p.x, p.y));
        for (int y = o->Top; y < o->Top + o->Height; ++y)
            for (int x = o->Left; x < o->Left + o->Width; ++x)
                if (picture.InBounds(x, y) && picture.Pixel(x, y) != shown.Pixel(x, y)) {
                    ADD_FAILURE() << "differs from the screen at " << x << "," << y;
                    return;
                }
    }
    EXPECT_FALSE(outlined.Picture.SamePixels(coloured.Picture));
    EXPECT_EQ(picture.Pixel(5, 470), Form->Document().Drawing.Canvas->Pixel(5, 470));
}

TEST_F(DrawingPictureTest, SavingTheSlotAgainReplacesItsPictureAndTheAlbumKeepsBoth) {
    StartWith("");
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
    SaveInto(2, {Slot2});
    EXPECT_EQ(LoadPngFile(Pictures / "Mazurelle/dessin-2.png").Pixel(320, 240), Red);
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Green); });
    SaveInto(2, {Slot2, Slot2}); // an occupied slot: the second click overwrites
    ASSERT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(LoadPngFile(Pictures / "Mazurelle/dessin-2.png").Pixel(320, 240), Green);
    EXPECT_EQ(PictureFolderEntries(), (std::set<std::string>{"album", "dessin-2.png"}));
    // Saved within the same minute: the second one is numbered on, the first stays.
    const std::vector<Bitmap> album = AlbumPictures();
    ASSERT_EQ(album.size(), 2u);
    EXPECT_EQ(album[0].Pixel(320, 240), Red);
    EXPECT_EQ(album[1].Pixel(320, 240), Green);
}

TEST_F(DrawingPictureTest, ImagesAndAlbumInTheSettingsTurnEachPictureOff) {
    struct Case {
        const char* settings;
        std::set<std::string> left;
    } const cases[] = {
        {"Images=0\r\n", {"album"}},
        {"Album=0\r\n", {"dessin-2.png"}},
        {"Images=0\r\nAlbum=0\r\n", {}},
    };
    for (const Case& c : cases) {
        fs::remove_all(Pictures / "Mazurelle");
        fs::remove(Form->SlotPath(2));
        StartWith(c.settings);
        SaveInto(2, {Slot2});
        ASSERT_EQ(Form->Mode(), smCompose);
        EXPECT_TRUE(FileExists(Form->SlotPath(2)));
        EXPECT_EQ(PictureFolderEntries(), c.left) << c.settings;
        EXPECT_EQ(fs::exists(Pictures / "Mazurelle"), !c.left.empty()) << c.settings;
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
    }
}

// The drawing is saved all the same, and one box says so before saying that its picture is
// not: the picture the parents look at would otherwise show the drawing before without a sign.
TEST_F(DrawingPictureTest, APictureThatCannotBeWrittenIsSaidGentlyAndTheSaveStands) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::set<std::string> left; // in the Mazurelle folder afterwards
        long lines;                 // one for each picture that could not be written
    } cases[] = {
        {"the Pictures folder is a file",
         [this] {
             fs::remove_all(Pictures.Path());
             WriteFileBytes(Pictures.Path(), "not a folder");
         },
         {},
         2},
        {"the picture's name is taken by a folder",
         [this] { fs::create_directories(Pictures / "Mazurelle/dessin-2.png/inside"); },
         {"album", "dessin-2.png"},
         1},
        {"the album's name is taken by a file",
         [this] {
             fs::create_directories(Pictures / "Mazurelle");
             WriteFileBytes(Pictures / "Mazurelle/album", "not a folder");
         },
         {"album", "dessin-2.png"},
         1},
    };
    StartWith("");
    for (const Case& c : cases) {
        fs::remove_all(Pictures.Path());
        fs::create_directories(Pictures.Path());
        fs::remove(Form->SlotPath(2));
        c.spoil();
        ::testing::internal::CaptureStderr();
        Boxes.Messages.clear();
        SaveInto(2, {Slot2});
        const std::string log = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(Boxes.Messages.size(), 1u) << c.what;
        EXPECT_EQ(Boxes.Messages[0].rfind("Le dessin 2 est bien enregistré, mais son image", 0), 0u)
            << Boxes.Messages[0];
        EXPECT_EQ(Form->Mode(), smCompose) << c.what;
        EXPECT_TRUE(FileExists(Form->SlotPath(2))) << c.what;
        EXPECT_NE(log.find("dessin 2"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.lines) << c.what << ": " << log;
        EXPECT_EQ(PictureFolderEntries(), c.left) << c.what; // no temporary file left behind
    }
    fs::remove_all(Pictures.Path());
    fs::create_directories(Pictures.Path()); // as the fixture made it
    Boxes.Messages.clear();
}

// A kill while the picture was written leaves its temporary file: the next start removes it,
// unless the copy that wrote it is still running (on another data folder).
TEST_F(DrawingPictureTest, TemporaryPicturesOfAKilledRunAreRemovedAtTheNextStart) {
    const pid_t gone = ::fork();
    if (gone == 0) _exit(0);
    ::waitpid(gone, nullptr, 0);
    fs::create_directories(Pictures / "Mazurelle");
    const std::string killed = ".dessin-2.png." + std::to_string(gone) + "-0.tmp";
    const std::string running = ".dessin-3.png." + std::to_string(::getpid()) + "-0.tmp";
    for (const std::string& name :
         {killed, running, std::string("dessin-1.png"), std::string(".dessin-notes.txt")})
        WriteFileBytes(Pictures / ("Mazurelle/" + name), "x");
    StartWith("");
    EXPECT_EQ(PictureFolderEntries(),
              (std::set<std::string>{running, "dessin-1.png", ".dessin-notes.txt"}));
}
