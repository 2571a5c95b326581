// The colouring screen driven through the mouse handlers: palette choices, fills of the canvas
// and of objects, the trash and the way back.
#include "ui/UiFixture.h"

#include "document/DrawingFile.h"
#include "document/Regions.h"

#include <filesystem>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace mz;
using namespace mz::test;

namespace {

namespace fs = std::filesystem;

constexpr TMouseButton Left = TMouseButton::mbLeft, Right = TMouseButton::mbRight,
                       Middle = TMouseButton::mbMiddle;
constexpr TColor Key = 0xFE00FE; // the objects' see-through background
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, LightOrange = 0x99CCFF, DarkBlue = 0x660000;

// Where to release to choose a palette colour: the middle of its swatch.
TPoint SwatchPoint(const TSwatch& s) {
    return {(s.Area.Left + s.Area.Right) / 2, (s.Area.Top + s.Area.Bottom) / 2};
}
TPoint SwatchOf(TColor colour) {
    for (const TSwatch& s : PaletteSwatches)
        if (s.Colour == colour) return SwatchPoint(s);
    ADD_FAILURE() << "no swatch " << colour;
    return {0, 0};
}

Bitmap LoadBmp(const std::string& path) {
    Bitmap b;
    b.LoadFromFile(path);
    return b;
}

// The first point of `p`, scanning rows from the middle, whose colour is `c` (in local
// coordinates), with its four neighbours of the same colour: well inside a region.
TPoint LocalPointOf(const Bitmap& p, TColor c) {
    for (int d = 0; d < p.Height(); ++d)
        for (int y : {p.Height() / 2 + d, p.Height() / 2 - d})
            for (int x = 1; y > 0 && y < p.Height() - 1 && x < p.Width() - 1; ++x)
                if (p.Pixel(x, y) == c && p.Pixel(x - 1, y) == c && p.Pixel(x + 1, y) == c &&
                    p.Pixel(x, y - 1) == c && p.Pixel(x, y + 1) == c)
                    return {x, y};
    ADD_FAILURE() << "no point of colour " << c;
    return {0, 0};
}

class ColouringTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Start();
    }

    // On the composition screen: the first scene set, the first object placed centred at
    // `at`; then on to the colouring screen.
    const TPlacedObject& ComposeSceneWithObject(TPoint at) {
        Click(SceneCellArea);   // scene in hand
        Click(DrawingMiddle()); // set
        Click(ObjectCellArea);  // object in hand
        Click(at);              // placed
        Click(ColouringArea);   // colouring
        EXPECT_EQ(Form->Mode(), smColour);
        return Form->Document().Drawing.Objects->back();
    }
    void Choose(TColor colour, TMouseButton b = Left) {
        const TPoint p = SwatchOf(colour);
        Click(p, b);
        ASSERT_EQ(static_cast<TColor>(Form->CurrentColour()), colour);
    }
};

// A small file system of its own mounted over `folder` and filled to its last byte (root
// only: Mounted() tells whether it could be made).
class TFullDisk {
  public:
    explicit TFullDisk(const std::string& folder) {
        if (geteuid() != 0 || mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") != 0) return;
        FFolder = folder;
        Fill();
    }
    ~TFullDisk() {
        if (Mounted()) umount2(FFolder.c_str(), MNT_DETACH);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;
    bool Mounted() const { return !FFolder.empty(); }
    void Free() const { fs::remove(Filler()); }
    void Fill() const {
        const int fd = open(Filler().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::vector<char> block(4096, 'x');
        for (size_t n = block.size(); n > 0; n /= 2) // whole blocks, then what is left
            while (write(fd, block.data(), n) > 0) {
            }
        close(fd);
    }

  private:
    std::string Filler() const { return FFolder + "/filler"; }
    std::string FFolder;
};

} // namespace

TEST_F(ColouringTest, EverySwatchChoosesItsColourWithAnyButtonAndShowsNothing) {
    Show(smColour);
    Form->RedrawScreen(true);
    const Bitmap before = Form->Surface().Surface();
    const TMouseButton buttons[] = {Left, Right, Middle};
    int n = 0;
    for (const TSwatch& s : PaletteSwatches) {
        const TPoint p = SwatchPoint(s);
        Release(p.x, p.y, buttons[n++ % 3]);
        EXPECT_EQ(static_cast<TColor>(Form->CurrentColour()), s.Colour) << p.x << "," << p.y;
    }
    EXPECT_TRUE(Form->Surface().Surface().SamePixels(before));
}

TEST_F(ColouringTest, APointOffTheSwatchesChoosesNothing) {
    Show(smColour);
    constexpr int None = -1;
    // The first swatch (green, top left), its neighbours right and below, and the last swatch
    // (light orange, bottom right) with the one above it.
    const TRect first = PaletteSwatches[0].Area, second = PaletteSwatches[1].Area,
                below = PaletteSwatches[8].Area, last = PaletteSwatches[15].Area,
                aboveLast = PaletteSwatches[7].Area;
    const TPoint betweenRows{MiddleX(last), GapY(aboveLast, last)};
    struct Case {
        TPoint at;
        int chosen;
    } cases[] = {
        {MiddleOf(last), int(LightOrange)},
        {betweenRows, None},
        {{FirstX(first), FirstY(first)}, int(Green)},
        {{FirstX(first) - 1, MiddleY(first)}, None}, // a band's edges
        {{LastX(first), LastY(first)}, int(Green)},
        {{LastX(first) + 1, MiddleY(first)}, None},
        {{MiddleX(first), LastY(first) + 1}, None},
        {{MiddleX(first), FirstY(below) - 1}, None},
        {{GapX(first, second), MiddleY(first)}, None}, // between the bands
        {{LastX(last) + 1, MiddleY(last)}, None},
        {{MiddleX(last), LastY(last) + 1}, None},
        {{LastX(last), LastY(last)}, int(LightOrange)},
    };
    // Before each case the colour of a swatch no case reaches is chosen; a point that chooses
    // nothing leaves it.
    const TSwatch& start = PaletteSwatches[4];
    for (const Case& c : cases) {
        Release(MiddleOf(start.Area));
        ASSERT_EQ(static_cast<TColor>(Form->CurrentColour()), start.Colour);
        Release(c.at);
        EXPECT_EQ(Form->CurrentColour(), c.chosen == None ? int(start.Colour) : c.chosen)
            << c.at.x << "," << c.at.y;
    }
    Release(MiddleOf(first));
    ASSERT_EQ(static_cast<TColor>(Form->CurrentColour()), Green);
    Release(betweenRows);
    EXPECT_EQ(static_cast<TColor>(Form->CurrentColour()), Green); // kept when nothing is chosen

    // The palette picture decides as well: a black pixel of it is a border, not a swatch.
    const TPoint blackened = MiddleOf(last);
    const int localX = blackened.x - PalettePicture.X, localY = blackened.y - PalettePicture.Y;
    PrivateTools([&](std::vector<TPictureItem>& items) {
        for (TPictureItem& i : items)
            if (i.Name == PalettePicture.Name) {
                ASSERT_NE(i.Picture.Pixel(localX, localY), clBlack);
                i.Picture.SetPixel(localX, localY, clBlack);
            }
    });
    Restart();
    Show(smColour);
    Release(MiddleOf(first));
    ASSERT_EQ(static_cast<TColor>(Form->CurrentColour()), Green);
    Release(blackened);
    EXPECT_EQ(static_cast<TColor>(Form->CurrentColour()), Green);
    Release(blackened.x + 1, blackened.y); // the swatch's next pixel still chooses
    EXPECT_EQ(static_cast<TColor>(Form->CurrentColour()), LightOrange);
}

TEST_F(ColouringTest, ThePaletteRegionComesBeforeTheTrashAndTheSceneButton) {
    PrivateTools([](std::vector<TPictureItem>& items) {
        for (TPictureItem& i : items)
            if (i.Name == PalettePicture.Name) {
                i.Picture = Bitmap(800, 90);
                i.Picture.Fill(clBlack);
            }
    });
    Restart();
    Show(smColour);
    Release(TrashArea);
    EXPECT_EQ(Form->State().TrashClicks, 0);
    Release(SceneButtonArea); // above the palette's top (y 496): the "Scene" button
    EXPECT_EQ(Form->Mode(), smCompose);
}

TEST_F(ColouringTest, AFillNeedsAColourAndNeverFillsAnOutline) {
    ComposeSceneWithObject(DrawingMiddle());
    const std::vector<std::uint8_t> newest = Form->Document().Undo.Newest().Text;
    ASSERT_NE(newest, DrawingText()); // a snapshot taken now would differ from it
    const Bitmap canvas = *Form->Document().Drawing.Canvas;
    // A white point of the scene and a black point of an outline, not under the object.
    TPoint white{-1, -1}, black{-1, -1};
    for (int y = 10; y < 100; ++y)
        for (int x = 10; x < 600; ++x) {
            if (At(x, y) == canvas.Pixel(x, y) && canvas.Pixel(x, y) == clWhite) white = {x, y};
            if (At(x, y) == clBlack) black = {x, y};
        }
    ASSERT_NE(white.x, -1);
    ASSERT_NE(black.x, -1);
    const TPlacedObject& o = Form->Document().Drawing.Objects->back();
    const TPoint onObject = LocalPointOf(o.Picture, clWhite);

    Release(white.x, white.y); // no colour chosen yet
    Release(o.Left + onObject.x, o.Top + onObject.y);
    Choose(Red);
    Release(black.x, black.y);
    const TPoint outline = LocalPointOf(o.Picture, clBlack);
    Release(o.Left + outline.x, o.Top + outline.y);

    EXPECT_TRUE(Form->Document().Drawing.Canvas->SamePixels(canvas));
    EXPECT_TRUE(o.Fills.empty());
    EXPECT_EQ(Form->Document().Undo.Newest().Text, newest);
}

TEST_F(ColouringTest, ACanvasFillPaintsTheRegionShownAtThePointAndUndoes) {
    ComposeSceneWithObject(InQuarter(TQuarter::BottomRight));
    const Bitmap canvas = *Form->Document().Drawing.Canvas;
    const TPoint sky = LocalPointOf(canvas, canvas.Pixel(320, 5));
    ASSERT_EQ(ObjectAt(Form->Document().Drawing, sky.x, sky.y), -1);
    Choose(LightOrange);
    Release(sky.x, sky.y);

    Bitmap expected = canvas;
    expected.BrushColor = LightOrange;
    expected.FloodFill(sky.x, sky.y, canvas.Pixel(sky.x, sky.y));
    EXPECT_TRUE(Form->Document().Drawing.Canvas->SamePixels(expected));
    EXPECT_FALSE(Form->Document().Drawing.Canvas->SamePixels(canvas));
    EXPECT_EQ(At(sky.x, sky.y), LightOrange);
    EXPECT_TRUE(
        Form->Document().Drawing.Objects->back().Fills.empty()); // a canvas fill leaves no mark
    EXPECT_TRUE(Form->Document().Undo.Available());

    Release(UndoArea); // undo
    EXPECT_TRUE(Form->Document().Drawing.Canvas->SamePixels(canvas));
    EXPECT_EQ(Form->Mode(), smColour);
}

TEST_F(ColouringTest, ObjectFillsRecolourTheFirstMarksRegionAndAppendOthers) {
    const TPlacedObject* o = &ComposeSceneWithObject(DrawingMiddle());
    const TPoint body = LocalPointOf(o->Picture, clWhite);
    const TPoint nose = LocalPointOf(o->Picture, 0xC8B6FF); // the pink nose
    const int x = o->Left + body.x, y = o->Top + body.y;

    Choose(Green);
    Release(x, y);
    Choose(DarkBlue, Right);
    Release(x, y, Middle);
    ASSERT_EQ(o->Fills.size(), 1u);
    const TFillMark& m = o->Fills[0];
    EXPECT_EQ(static_cast<TColor>(m.Colour), DarkBlue);
    EXPECT_EQ(static_cast<TColor>(m.TargetColour), clWhite); // the first fill's target stays
    EXPECT_EQ(m.ObjectIndex, 0);
    EXPECT_EQ(m.LocalX, body.x);
    EXPECT_EQ(m.LocalY, body.y);
    EXPECT_EQ(m.ScreenX, x);
    EXPECT_EQ(m.ScreenY, y);
    EXPECT_EQ(o->Picture.Pixel(body.x, body.y), DarkBlue);
    EXPECT_EQ(At(x, y), DarkBlue);
    // Only the region was filled: the picture is the file's with that region recoloured.
    Bitmap expected = LoadBmp(ScenePath(1, "P1_clr.bmp"));
    expected.BrushColor = DarkBlue;
    expected.FloodFill(body.x, body.y, clWhite);
    EXPECT_TRUE(o->Picture.SamePixels(expected));

    Choose(Red);
    Release(o->Left + nose.x, o->Top + nose.y); // another region: a mark of its own
    ASSERT_EQ(o->Fills.size(), 2u);
    EXPECT_EQ(static_cast<TColor>(o->Fills[1].TargetColour), 0xC8B6FFu);
    EXPECT_EQ(o->Picture.Pixel(nose.x, nose.y), Red);
    EXPECT_EQ(o->Picture.Pixel(body.x, body.y), DarkBlue);

    Release(UndoArea); // undo: only the last fill is taken back
    o = &Form->Document().Drawing.Objects->back();
    EXPECT_EQ(o->Fills.size(), 1u);
    EXPECT_EQ(o->Picture.Pixel(nose.x, nose.y), 0xC8B6FFu);
    EXPECT_EQ(o->Picture.Pixel(body.x, body.y), DarkBlue);
}

TEST_F(ColouringTest, ASeeThroughPixelOfAnObjectFillsTheCanvasBeneath) {
    const TPlacedObject& o = ComposeSceneWithObject(DrawingMiddle());
    // The corner region of the picture's background, over the scene.
    const int x = o.Left + 2, y = o.Top + 2;
    ASSERT_EQ(o.Picture.Pixel(2, 2), Key);
    ASSERT_EQ(ObjectAt(Form->Document().Drawing, x, y), -1);
    const TColor under = Form->Document().Drawing.Canvas->Pixel(x, y);
    Choose(Red);
    Release(x, y);
    EXPECT_TRUE(o.Fills.empty());
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(x, y), Red);
    EXPECT_NE(under, Red);
}

TEST_F(ColouringTest, RightAndMiddleReleasesFillLikeTheLeft) {
    const TPlacedObject& o = ComposeSceneWithObject(InQuarter(TQuarter::BottomRight));
    const TPoint sky = LocalPointOf(*Form->Document().Drawing.Canvas,
                                    Form->Document().Drawing.Canvas->Pixel(320, 5));
    const TPoint body = LocalPointOf(o.Picture, clWhite);
    struct Case {
        TMouseButton button;
        TColor colour;
    } cases[] = {{Left, Red}, {Right, Green}, {Middle, DarkBlue}};
    for (const Case& c : cases) {
        Choose(c.colour, c.button);
        Release(sky.x, sky.y, c.button);
        EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(sky.x, sky.y), c.colour);
        Release(o.Left + body.x, o.Top + body.y, c.button);
        EXPECT_EQ(o.Picture.Pixel(body.x, body.y), c.colour);
        EXPECT_EQ(o.Fills.size(), 1u);
    }
}

TEST_F(ColouringTest, TheTrashCountsAtTheReleaseWithTheCompositionCounter) {
    ComposeSceneWithObject(DrawingMiddle());
    Choose(Red);
    Release(TrashArea, Right);
    EXPECT_EQ(Form->State().TrashClicks, 1);
    EXPECT_EQ(Form->Document().Drawing.Objects->size(), 1u);
    EXPECT_EQ(Form->Mode(), smColour);
    Release(TrashArea, Middle);
    EXPECT_EQ(Form->State().TrashClicks, 0);
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
    EXPECT_EQ(Form->Document().Drawing.SceneIndex, -1);
    EXPECT_TRUE(Form->Document().Undo.Available()); // the clear is taken back like any change
    EXPECT_EQ(Form->Mode(), smCompose);             // back to composing, with an empty drawing
    EXPECT_EQ(static_cast<TColor>(Form->CurrentColour()), Red); // kept across the clear

    // Armed on the composition screen, cleared by the next trash click on this one.
    Click(ObjectCellArea);
    Click(DrawingMiddle());
    Press(TrashArea);
    Release(ColouringArea); // to the colouring screen: the counter is kept
    ASSERT_EQ(Form->Mode(), smColour);
    Release(TrashArea);
    EXPECT_TRUE(Form->Document().Drawing.Objects->empty());
    EXPECT_EQ(Form->Mode(), smCompose);
}

TEST_F(ColouringTest, TheSceneButtonIsSmallerThanItsTooltipArea) {
    // Its first and last pixels, and the pixels just outside it.
    const TRect b = SceneButtonArea;
    struct Case {
        TPoint at;
        TScreenMode mode;
    } cases[] = {{{FirstX(b), FirstY(b)}, smCompose},     {{LastX(b), LastY(b)}, smCompose},
                 {{FirstX(b) - 1, MiddleY(b)}, smColour}, {{LastX(b) + 1, MiddleY(b)}, smColour},
                 {{MiddleX(b), LastY(b) + 1}, smColour},  {{MiddleX(b), FirstY(b) - 1}, smColour}};
    for (const Case& c : cases) {
        Show(smColour);
        Release(c.at, Right);
        EXPECT_EQ(Form->Mode(), c.mode) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ColouringTest, AMissingObjectPictureAtARepaintKeepsTheMarkAndTheSnapshot) {
    PrivateScene(1);
    const TPlacedObject& o = ComposeSceneWithObject(DrawingMiddle());
    const Bitmap picture = o.Picture;
    const TPoint body = LocalPointOf(o.Picture, clWhite);
    fs::remove(ScenePath(1, "P1_clr.bmp"));
    Choose(Green);
    const std::vector<std::uint8_t> beforeFill = DrawingText();
    ASSERT_NE(Form->Document().Undo.Newest().Text, beforeFill);
    Guarded([&] { Release(o.Left + body.x, o.Top + body.y); });
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Boxes.Messages[0], "Impossible d'ouvrir le fichier " + ScenePath(1, "P1_clr.bmp"));
    EXPECT_EQ(Form->Document().Undo.Newest().Text, beforeFill);
    EXPECT_EQ(o.Fills.size(), 1u);
    EXPECT_TRUE(o.Picture.SamePixels(picture));

    // The program goes on: the canvas is still filled.
    const TPoint sky = LocalPointOf(*Form->Document().Drawing.Canvas,
                                    Form->Document().Drawing.Canvas->Pixel(320, 5));
    Guarded([&] { Release(sky.x, sky.y); });
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(sky.x, sky.y), Green);
}

// An object at the most marks a drawing file may hold takes no new one, so the drawing always
// reads back; the regions it already marked still change colour.
TEST_F(ColouringTest, AnObjectWithNoRoomForAnotherMarkRefusesANewRegionOnly) {
    const TPlacedObject* o = &ComposeSceneWithObject(DrawingMiddle());
    const TPoint body = LocalPointOf(o->Picture, clWhite);
    const TPoint nose = LocalPointOf(o->Picture, 0xC8B6FF);
    Choose(Green);
    Release(o->Left + body.x, o->Top + body.y);
    ASSERT_EQ(o->Fills.size(), 1u);
    LoadChanged([](TDrawing& d) { // every mark on the body
        std::vector<TFillMark>& fills = d.Objects->back().Fills;
        fills.resize(MaxFillMarksPerObject, fills[0]);
    });
    o = &Form->Document().Drawing.Objects->back();
    const Bitmap before = o->Picture;

    Choose(Red);
    Guarded([&] { Release(o->Left + nose.x, o->Top + nose.y); });
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_NE(Boxes.Messages[0].find(std::to_string(MaxFillMarksPerObject)), std::string::npos);
    EXPECT_EQ(o->Fills.size(), static_cast<size_t>(MaxFillMarksPerObject));
    EXPECT_TRUE(o->Picture.SamePixels(before));
    EXPECT_EQ(At(o->Left + nose.x, o->Top + nose.y), 0xC8B6FFu);

    Guarded([&] { Release(o->Left + body.x, o->Top + body.y); }); // a marked region: recoloured
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_EQ(o->Picture.Pixel(body.x, body.y), Red);
}

TEST_F(ColouringTest, AFullDiskNeverStopsTheFillsAndSaysSoOnce) {
    ComposeSceneWithObject(InQuarter(TQuarter::BottomRight));
    TFullDisk disk(Form->WorkDir());
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system of its own needs root";
    // A point of the canvas showing its own pixel, away from the object.
    TPoint p{-1, -1};
    for (int y = 10; y < 100 && p.x == -1; ++y)
        for (int x = 10; x < 300 && p.x == -1; ++x)
            if (At(x, y) != clBlack && At(x, y) == Form->Document().Drawing.Canvas->Pixel(x, y))
                p = {x, y};
    ASSERT_NE(p.x, -1);
    Boxes.Messages.clear();

    Choose(Red);
    Release(p.x, p.y);
    Choose(Green);
    Release(p.x, p.y);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(p.x, p.y), Green) << "both fills were made";
    ASSERT_EQ(Boxes.Messages.size(), 1u) << "said once, not at every click";
    EXPECT_EQ(Boxes.Messages[0].rfind("Il n'y a plus de place sur le disque", 0), 0u)
        << Boxes.Messages[0];
    EXPECT_EQ(Boxes.Messages[0].find(Form->UndoPath()), std::string::npos) << Boxes.Messages[0];
    Click(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(p.x, p.y), Red) << "the undo kept in memory";

    // Room again: the snapshot's file is written, and a later fault is said again.
    disk.Free();
    Release(p.x, p.y);
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    const std::vector<std::uint8_t> text = DrawingFileBytes(Form->Document().Drawing);
    EXPECT_EQ(ReadFileBytes(Form->UndoPath()), std::string(text.begin(), text.end()));
    disk.Fill();
    Choose(Red);
    Release(p.x, p.y);
    EXPECT_EQ(Boxes.Messages.size(), 2u);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(p.x, p.y), Red);
}
