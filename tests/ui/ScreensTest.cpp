#include "ui/UiFixture.h"

#include <cstdint>
#include <filesystem>
#include <functional>

using namespace mz;
using namespace mz::test;

namespace {
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Key = 0xFE00FE;

// A placed object: a w x h block of `colour` on a key-coloured border, its outline black.
TPlacedObject Block(int left, int top, int w, int h, TColor colour) {
    TPlacedObject o;
    o.Left = left;
    o.Top = top;
    o.Width = w;
    o.Height = h;
    o.Picture = Bitmap(w, h);
    o.Picture.Fill(Key);
    o.Picture.FillRect({1, 1, w - 1, h - 1}, colour);
    o.Outline = Bitmap(w, h);
    o.Outline.Fill(Key);
    o.Outline.FillRect({1, 1, w - 1, h - 1}, clBlack);
    o.Outline.Transparent = true;
    return o;
}

// The frame of the screens made plain blue (its corner, and so nothing else, left out), so that
// whatever a composition draws outside the drawing area would show.
void BlueFrame(std::vector<TPictureItem>& items) {
    for (TPictureItem& i : items)
        if (i.Name == FramePicture.Name) {
            i.Picture.Fill(Blue);
            i.Picture.SetPixel(0, 0, Key);
        }
}

// Whether the surface at (x, y) shows the library picture `name` drawn at (left, top).
bool Shows(const TfrmScenes& form, const std::string& name, int left, int top, int x, int y) {
    const TPictureItem& item = form.ToolLibrary().Find(name);
    return form.Surface().Pixel(x, y) == item.Picture.Pixel(x - left, y - top);
}

// A point of a picture that is not its see-through colour and differs between two pictures.
bool FindDistinctPixel(const TfrmScenes& form, const std::string& a, const std::string& b, int& px,
                       int& py) {
    const TPictureItem &ia = form.ToolLibrary().Find(a), &ib = form.ToolLibrary().Find(b);
    for (py = 0; py < std::min(ia.Height(), ib.Height()); ++py)
        for (px = 0; px < std::min(ia.Width(), ib.Width()); ++px)
            if (ia.Picture.Pixel(px, py) != ib.Picture.Pixel(px, py) &&
                ia.Picture.Pixel(px, py) != ia.TransparentColor() &&
                ib.Picture.Pixel(px, py) != ib.TransparentColor())
                return true;
    return false;
}
} // namespace

TEST_F(UiTest, CompositionScreenDrawsTheDrawingUnderTheInterfaceAndWhiteSelectorFrames) {
    Start();
    LoadChanged([](TDrawing& d) { d.Canvas->Fill(Green); });
    Form->RedrawScreen(true);
    EXPECT_EQ(At(300, 200), Green); // the drawing shows through the frame's see-through part
    EXPECT_TRUE(Shows(*Form, "Quitter", 651, 0, 700, 30));
    EXPECT_TRUE(Shows(*Form, "coloriage", 651, 260, 700, 290));
    for (auto [x, y] : {std::pair{49, 499}, {150, 575}, {219, 520}, {320, 499}})
        EXPECT_EQ(At(x, y), clWhite) << x << "," << y;
    // Object selector: the colour thumbnail of object 1, centred in its cell.
    const TPictureItem& thumb = Form->ObjectLibrary(psColour).Item(0);
    const int left = ObjectCell.Left + (SelectorCellWidth - thumb.Width()) / 2;
    const int top = ObjectCell.Top + (SelectorCellHeight - thumb.Height()) / 2;
    int seen = 0;
    for (int y = 0; y < thumb.Height(); ++y)
        for (int x = 0; x < thumb.Width(); ++x)
            if (thumb.Picture.Pixel(x, y) != thumb.TransparentColor())
                seen += At(left + x, top + y) == thumb.Picture.Pixel(x, y);
    EXPECT_GT(seen, thumb.Width() * thumb.Height() / 4);

    // A picked-up object is drawn after the interface: over the frame's opaque parts.
    const TPlacedObject block = Block(600, 440, 100, 100, Red); // under the object selector
    LoadChanged([&](TDrawing& d) { d.Objects->push_back(block); });
    const TPoint onBlock{block.Left + 20, block.Top + 20};
    Press(onBlock.x, onBlock.y);
    ASSERT_EQ(Form->State().Hand.Selected(), 0);
    EXPECT_EQ(At(650, 500), Red);
    Release(onBlock.x, onBlock.y); // put down where it is
    EXPECT_NE(At(650, 500), Red);
    EXPECT_EQ(At(onBlock.x, onBlock.y), Red);
}

TEST_F(UiTest, UndoAndTrashPicturesFollowTheirState) {
    Start();
    int ux, uy, tx, ty;
    ASSERT_TRUE(FindDistinctPixel(*Form, "annule", "annule_a", ux, uy));
    ASSERT_TRUE(FindDistinctPixel(*Form, "poubelle_verte", "poubelle_verte_a", tx, ty));
    // Each step is done on the composition screen, then both screens are looked at.
    struct Step {
        const char* what;
        std::function<void()> event;
        const char* undoPicture;
        const char* trashPicture;
    } steps[] = {
        {"start", [] {}, "annule", "poubelle_verte"},
        {"trash pressed", [&] { Click(TrashArea); }, "annule", "poubelle_verte_a"},
        {"object placed",
         [&] {
             Click(ObjectCellArea);
             Click(DrawingArea);
         },
         "annule_a", "poubelle_verte"},
        {"trash pressed", [&] { Click(TrashArea); }, "annule_a", "poubelle_verte_a"},
        {"trash pressed again: cleared", [&] { Click(TrashArea); }, "annule_a", "poubelle_verte"},
    };
    for (const Step& s : steps) {
        Show(smCompose);
        s.event();
        for (TScreenMode mode : {smCompose, smColour}) {
            Show(mode);
            Form->RedrawScreen(false);
            EXPECT_TRUE(Shows(*Form, s.undoPicture, 490, 501, 490 + ux, 501 + uy))
                << s.what << ", screen " << mode;
            EXPECT_TRUE(Shows(*Form, s.trashPicture, 560, 501, 560 + tx, 501 + ty))
                << s.what << ", screen " << mode;
        }
    }
}

TEST_F(UiTest, ColouringScreenShowsThePaletteAndTheSceneButton) {
    Start();
    Show(smColour);
    Form->RedrawScreen(true);
    EXPECT_TRUE(Shows(*Form, "Scene", 651, 260, 700, 280));
    EXPECT_EQ(At(360, 560), 0x99CCFFu); // swatch 16 of the palette
    EXPECT_EQ(At(50, 520), 0x00FF00u);  // swatch 1
}

TEST_F(UiTest, AboutPictureIsCentredFromItsSizeAndAnyReleaseLeavesIt) {
    PrivateTools([](std::vector<TPictureItem>& items) {
        for (TPictureItem& i : items)
            if (i.Name == AboutPictureName) {
                i.Picture = Bitmap(201, 151);
                i.Picture.Fill(Blue);
                i.Picture.SetPixel(0, 0, Red); // see-through once prepared
            }
    });
    Start();
    LoadChanged([](TDrawing& d) { d.Canvas->Fill(Green); });
    Show(smColour);
    Release(AboutArea); // the logo: the about screen, to come back to the colouring screen
    ASSERT_EQ(Form->Mode(), smAbout);
    Form->RedrawScreen(true);
    EXPECT_EQ(At(220, 165), clWhite); // the corner, left out
    EXPECT_EQ(At(220, 166), Blue);
    EXPECT_EQ(At(221, 165), Blue);
    EXPECT_EQ(At(420, 315), Blue);
    EXPECT_EQ(At(421, 315), clWhite); // the drawing is not composed on this screen
    EXPECT_EQ(At(219, 165), clWhite);
    EXPECT_TRUE(Shows(*Form, "coloriage", 651, 260, 700, 290)); // the composition interface

    Form->MainDrawMouseUp(TMouseButton::mbRight, DrawingMiddle().x, DrawingMiddle().y);
    EXPECT_EQ(Form->Mode(), smColour);
    EXPECT_EQ(At(300, 100), Green);
}

TEST_F(UiTest, ScreensWithNothingToDrawLeaveTheSurfaceAlone) {
    Start();
    for (int mode : {-1, 3, static_cast<int>(smQuit), 42}) {
        const Bitmap before = Form->Surface().Surface();
        const std::uint64_t changes = Form->Surface().Changes();
        Form->EnterScreen(static_cast<TScreenMode>(mode), Form->ReturnMode());
        Form->RedrawScreen(true);
        EXPECT_EQ(Form->Surface().Changes(), changes) << mode;
        EXPECT_TRUE(Form->Surface().Surface().SamePixels(before)) << mode;
    }
}

TEST_F(UiTest, TheCompositorStaysInsideTheDrawingAreaAndStacksObjects) {
    PrivateTools(BlueFrame);
    Start();
    Form->FormPaint();
    TDrawing d = NewBlankDrawing();
    d.SceneIndex = 0;
    d.Canvas->Fill(Green);
    d.Objects->push_back(Block(100, 100, 60, 60, Red));
    d.Objects->push_back(Block(130, 130, 60, 60, 0x00FFFF));
    Form->RenderDrawing(d, false, rsColoured);
    EXPECT_EQ(At(640, 479), Blue); // the white fill never leaves the drawing area
    EXPECT_EQ(At(639, 480), Blue);
    EXPECT_EQ(At(50, 50), Green);
    EXPECT_EQ(At(110, 110), Red);
    EXPECT_EQ(At(150, 150), 0x00FFFFu); // the later object covers the earlier one
    EXPECT_EQ(At(130, 100), Green);     // the key border is see-through
    EXPECT_TRUE(Form->Surface().ClipRects().empty());

    // The colouring page: the scene's line art from its file, every object's outline, no fill.
    Form->RenderDrawing(d, false, rsLineArt);
    Bitmap sceneLine;
    sceneLine.LoadFromFile(Folder / "res/sc1/S_bin.bmp");
    for (auto [x, y] : {std::pair{5, 5}, {320, 400}, {600, 50}})
        EXPECT_EQ(At(x, y), sceneLine.Pixel(x, y));
    EXPECT_EQ(At(150, 150), clBlack);
    EXPECT_EQ(At(640, 10), Blue);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7) {
            const TColor c = At(x, y);
            ASSERT_TRUE(c == clBlack || c == clWhite) << x << "," << y;
        }

    // With no scene the line-art page is white where no object lies, and reads no file.
    TDrawing empty = NewBlankDrawing();
    Form->RenderDrawing(empty, false, rsLineArt);
    EXPECT_EQ(At(300, 300), clWhite);
}

TEST_F(UiTest, FailuresStopTheRedrawAndTheNextOneWorks) {
    // The logo is drawn just after the frame: the failed redraw leaves the blue frame behind.
    PrivateTools([](std::vector<TPictureItem>& items) {
        BlueFrame(items);
        std::erase_if(items, [](const TPictureItem& i) { return i.Name == LogoPicture.Name; });
    });
    Start();
    try {
        Form->RedrawScreen(true);
        FAIL();
    } catch (const EPlatformError& e) {
        EXPECT_STREQ(e.what(), "Image 'logo-kt' not found");
    }

    TDrawing d = NewBlankDrawing();
    d.SceneIndex = 0;
    std::filesystem::remove(Folder / "res/sc1"); // the link to the built scene folder
    EXPECT_THROW(Form->RenderDrawing(d, false, rsLineArt), EPlatformError);
    EXPECT_FALSE(Form->Surface().ClipRects().empty()); // left behind by the failure...
    d.SceneIndex = -1;
    ASSERT_EQ(At(700, 300), Blue);
    Form->RenderDrawing(d, false, rsLineArt); // ...and cleared by the next composition
    EXPECT_EQ(At(300, 300), clWhite);
    EXPECT_EQ(At(700, 300), Blue);
    EXPECT_TRUE(Form->Surface().ClipRects().empty());
}
