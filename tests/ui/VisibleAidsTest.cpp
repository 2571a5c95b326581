// The visible aids of the setting "Repères": without it a colour choice shows nowhere and the
// areas are those of the screens as always; with it the chosen colour, the armed slot and the
// chosen print option are marked, the save and load screens carry their own big picture, and a
// click in a gap or just beside a button counts for the nearer swatch or the button.
#include "ui/UiFixture.h"

#include <string>
#include <vector>

using namespace mz;
using namespace mz::test;

namespace {

const std::string Plain = "[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n";
const std::string Aided = Plain + "Rep\xe8res=1\r\n";

class VisibleAidsTest : public UiTest {
  protected:
    void StartWith(const std::string& settings) {
        Folder.Settings(settings);
        Start();
    }
    void Restart(const std::string& settings) {
        TearDown();
        SetUp();
        StartWith(settings);
    }
    // A click in the middle of an area.
    void ClickIn(const TRect& area) {
        Click((area.Left + area.Right) / 2, (area.Top + area.Bottom) / 2);
    }
    TPixels Shown() const { return Form->Surface().Surface().Pixels(); }
    // Whether the picture's own pixels (not its see-through ones) show with its corner at
    // (x, y).
    bool ShowsPicture(const char* name, int x, int y) const {
        const TPictureItem& item = Form->ToolLibrary().Find(name);
        const TColor key = item.Picture.Pixel(0, 0);
        int own = 0;
        for (int py = 0; py < item.Height(); ++py)
            for (int px = 0; px < item.Width(); ++px) {
                const TColor c = item.Picture.Pixel(px, py);
                if (c == key) continue;
                ++own;
                if (At(x + px, y + py) != c) return false;
            }
        return own > 0;
    }
    bool SwatchMarked(size_t i) const {
        const TPictureItem& mark = Form->ToolLibrary().Find(ChosenColourMarkName);
        const TRect& a = PaletteSwatches[i].Area;
        return ShowsPicture(ChosenColourMarkName, (a.Left + a.Right - mark.Width()) / 2,
                            (a.Top + a.Bottom - mark.Height()) / 2);
    }
    // The aids' outline just around the slot's small thumbnail: its colour on all four sides.
    bool SlotOutlined(int slot) const {
        const TGallerySlot& p = GallerySlots[static_cast<size_t>(slot - 1)];
        const int k = 3; // inside the colour band
        return At(p.Left - k, p.Top + ThumbHeight / 2) == AidOutlineColour &&
               At(p.Left + ThumbWidth + k - 1, p.Top + ThumbHeight / 2) == AidOutlineColour &&
               At(p.Left + ThumbWidth / 2, p.Top - k) == AidOutlineColour &&
               At(p.Left + ThumbWidth / 2, p.Top + ThumbHeight + k - 1) == AidOutlineColour;
    }
    void SaveInSlot(int slot) {
        Press(SaveArea);
        ChooseSlot(slot);
    }
    void ChooseSlot(int slot) {
        const TRect& area = GallerySlots[static_cast<size_t>(slot - 1)].Area;
        Move(area);
        Release(area);
    }
    // A point of the gallery on no slot: between slot 1's row and slot 5.
    static TPoint OffTheSlots() {
        return {MiddleX(GallerySlots[4].Area), GapY(GallerySlots[0].Area, GallerySlots[4].Area)};
    }
};

} // namespace

TEST_F(VisibleAidsTest, WithoutTheSettingAColourChoiceChangesNoPixel) {
    StartWith(Plain);
    LoadChanged([&](TDrawing& d) { d.Canvas->FillRect({0, 0, 640, 10}, clBlack); });
    Click(ColouringArea); // the colouring screen
    ASSERT_EQ(Form->Mode(), smColour);
    const TPixels before = Shown();
    for (const TSwatch& swatch : PaletteSwatches) {
        ClickIn(swatch.Area);
        ASSERT_EQ(Form->CurrentColour(), static_cast<int>(swatch.Colour));
        EXPECT_EQ(Shown(), before) << "the choice itself draws nothing";
        Form->FormPaint();
        EXPECT_EQ(Shown(), before) << "nor does the next redraw show it";
    }
    // A click in the gap between two swatches chooses nothing.
    Click(GapX(PaletteSwatches[0].Area, PaletteSwatches[1].Area), MiddleY(PaletteSwatches[0].Area));
    EXPECT_EQ(Form->CurrentColour(), static_cast<int>(PaletteSwatches.back().Colour));
}

TEST_F(VisibleAidsTest, ThePaletteShowsTheColourInHand) {
    StartWith(Aided);
    Click(ColouringArea);
    for (size_t i = 0; i < PaletteSwatches.size(); ++i)
        ASSERT_FALSE(SwatchMarked(i)) << "no colour chosen yet";
    ClickIn(PaletteSwatches[5].Area); // red
    EXPECT_TRUE(SwatchMarked(5));
    ClickIn(PaletteSwatches[15].Area);
    EXPECT_TRUE(SwatchMarked(15));
    EXPECT_FALSE(SwatchMarked(5)) << "only the colour in hand";
    Click(SceneButtonArea); // composing, then colouring again: the colour is still in hand
    Click(ColouringArea);
    EXPECT_TRUE(SwatchMarked(15));
}

TEST_F(VisibleAidsTest, TheArmedSlotShowsUntilTheSecondClickOrAnotherSlot) {
    StartWith(Aided);
    SaveInSlot(1);
    SaveInSlot(4);
    ASSERT_EQ(Form->Mode(), smCompose);
    Press(SaveArea);
    EXPECT_TRUE(ShowsPicture(SaveScreenSign.Name, SaveScreenSign.X, SaveScreenSign.Y));
    EXPECT_FALSE(SlotOutlined(1));
    ChooseSlot(1);
    Move(OffTheSlots()); // off the slot: the small thumbnail shows again
    EXPECT_TRUE(SlotOutlined(1));
    EXPECT_FALSE(SlotOutlined(4));
    ChooseSlot(4);
    Move(OffTheSlots());
    EXPECT_FALSE(SlotOutlined(1)) << "another slot takes the mark";
    EXPECT_TRUE(SlotOutlined(4));
    ChooseSlot(4);
    EXPECT_EQ(Form->Mode(), smCompose) << "the second click saved";
    Press(SaveArea);
    EXPECT_FALSE(SlotOutlined(4)) << "nothing armed once saved";
    Click(GalleryCancelArea); // the cross
    Press(LoadArea);
    EXPECT_TRUE(ShowsPicture(LoadScreenSign.Name, LoadScreenSign.X, LoadScreenSign.Y));
    EXPECT_FALSE(ShowsPicture(SaveScreenSign.Name, SaveScreenSign.X, SaveScreenSign.Y));

    Restart(Plain);
    Press(SaveArea);
    ChooseSlot(1);
    Move(OffTheSlots());
    EXPECT_FALSE(SlotOutlined(1)) << "without the setting";
    EXPECT_FALSE(ShowsPicture(SaveScreenSign.Name, SaveScreenSign.X, SaveScreenSign.Y));
}

TEST_F(VisibleAidsTest, TheChosenPrintOptionIsOutlinedThickly) {
    for (const bool aids : {false, true}) {
        SCOPED_TRACE(aids ? "with the aids" : "without");
        Restart(aids ? Aided : Plain);
        Click(PrintArea);
        const TPictureItem& box = Form->ToolLibrary().Find(PrintBoxPictureName);
        const TPlacedPicture placed = PrintBoxPicture(box.Width(), box.Height());
        const TRect h = Offset(PrintOptions[1].Highlight, placed.X, placed.Y);
        const TRect hit = Offset(PrintOptions[1].Hit, placed.X, placed.Y);
        const int x = MiddleX(hit);
        Move(hit);
        Press(hit);
        ASSERT_EQ(Form->State().PrintChoice, 2);
        // The pointer away, on the drawing's corner: only the choice is outlined.
        Move(FirstX(DrawingArea), FirstY(DrawingArea));
        int thick = 0;
        for (int k = 1; k <= AidOutlineWidth + 1; ++k)
            thick +=
                At(x, h.Top - k) == AidOutlineColour && At(x, h.Bottom - 1 + k) == AidOutlineColour;
        EXPECT_EQ(thick, aids ? AidOutlineWidth : 0);
    }
}

TEST_F(VisibleAidsTest, NearMissesCountForTheNearerSwatchOrButton) {
    // The swatches and buttons the points lie near; the gaps are those the aids split.
    const TRect first = PaletteSwatches[0].Area, second = PaletteSwatches[1].Area,
                lastOfRow = PaletteSwatches[7].Area, firstBelow = PaletteSwatches[8].Area,
                last = PaletteSwatches[15].Area;
    const int bands = GapX(first, second), rows = GapY(lastOfRow, last);
    const int trashX = MiddleX(TrashArea), columnX = MiddleX(SaveArea);
    const TPoint nearFirst{bands - 1, MiddleY(first)}, nearSecond{bands + 1, MiddleY(first)},
        aboveRows{MiddleX(last), rows - 1}, belowRows{MiddleX(last), rows + 1},
        abovePalette{MiddleX(first), GapY(DrawingArea, first)},
        underPalette{MiddleX(first), (firstBelow.Bottom + SurfaceHeight) / 2},
        leftOfPalette{first.Left / 2, MiddleY(first)},
        rightOfPalette{GapX(last, StyleArea), MiddleY(last)},
        underTrash{trashX, (TrashArea.Bottom + SurfaceHeight) / 2},
        aboveTrash{trashX, GapY(DrawingArea, TrashArea)},
        underScene{MiddleX(SceneButtonArea), GapY(SceneButtonArea, AboutArea) - 1},
        nearSave{columnX, GapY(SaveArea, LoadArea) - 1},
        nearLoad{columnX, GapY(SaveArea, LoadArea) + 1},
        nearPrint{columnX, GapY(LoadArea, PrintArea) + 1},
        belowQuit{columnX, GapY(QuitArea, SaveArea) + 1},
        underColouring{columnX, GapY(ColouringArea, AboutArea) - 1};
    // What a click at the point did on the colouring or composition screen.
    struct Case {
        const char* What;
        bool Colouring; // the screen: colouring, else composition
        TPoint At;
        int Swatch;         // the swatch chosen (0-based) with the aids, -1 none
        TScreenMode Screen; // the screen after the click with the aids
        int TrashClicks;    // after the click with the aids
    } cases[] = {
        {"gap between swatches 1 and 2, nearer 1", true, nearFirst, 0, smColour, 0},
        {"gap between swatches 1 and 2, nearer 2", true, nearSecond, 1, smColour, 0},
        {"between the rows, nearer the first", true, aboveRows, 7, smColour, 0},
        {"between the rows, nearer the second", true, belowRows, 15, smColour, 0},
        {"above the palette, under the drawing", true, abovePalette, 0, smColour, 0},
        {"under the palette", true, underPalette, 8, smColour, 0},
        {"left of the palette", true, leftOfPalette, 0, smColour, 0},
        {"right of the palette", true, rightOfPalette, 15, smColour, 0},
        {"inside a swatch, as always", true, MiddleOf(PaletteSwatches[5].Area), 5, smColour, 0},
        {"under the trash", true, underTrash, -1, smColour, 1},
        {"above the trash", true, aboveTrash, -1, smColour, 1},
        {"under the Scene button", true, underScene, -1, smCompose, 0},
        {"between save and load, nearer save", false, nearSave, -1, smSave, 0},
        {"between save and load, nearer load", false, nearLoad, -1, smLoad, 0},
        {"between load and print, nearer print", false, nearPrint, -1, smPrint, 0},
        {"between quit and save, nearer save", false, belowQuit, -1, smSave, 0},
        {"under the colouring button", false, underColouring, -1, smColour, 0},
        {"above the trash on the composition screen", false, aboveTrash, -1, smCompose, 1},
    };
    for (const Case& c : cases)
        for (const bool aids : {false, true}) {
            SCOPED_TRACE(std::string(c.What) + (aids ? ", with the aids" : ", without"));
            Restart(aids ? Aided : Plain);
            if (c.Colouring) Click(ColouringArea);
            const int before = Form->CurrentColour(); // what a click choosing nothing leaves
            const bool inSwatch = PaletteSwatches[5].Area.Contains(c.At.x, c.At.y);
            Click(c.At);
            const int expected = aids || inSwatch ? c.Swatch : -1;
            EXPECT_EQ(Form->CurrentColour(),
                      expected < 0 ? before : static_cast<int>(PaletteSwatches[expected].Colour));
            EXPECT_EQ(Form->Mode(), aids ? c.Screen : (c.Colouring ? smColour : smCompose));
            EXPECT_EQ(Form->State().TrashClicks, aids ? c.TrashClicks : 0);
        }
}
