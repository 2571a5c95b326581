#include "ui/UiFixture.h"

#include <cstdint>

using namespace mz;
using namespace mz::test;

namespace {
// Planted on the surface by hand: if it survives, nothing was drawn there, and if it goes, a
// redraw took place.
constexpr TColor Marker = 0x123456;

// Whether the tooltip `name` is shown with its top-left corner at (x, y).
bool TooltipAt(const TfrmScenes& form, const std::string& name, int x, int y) {
    const TPictureItem& tip = form.ToolLibrary().Find(name);
    int same = 0, total = 0;
    for (int ty = 0; ty < tip.Height(); ++ty)
        for (int tx = 0; tx < tip.Width() && x + tx < SurfaceWidth; ++tx) {
            const TColor c = tip.Picture.Pixel(tx, ty);
            if (tip.Transparent() && c == tip.TransparentColor()) continue;
            ++total;
            same += form.Surface().Pixel(x + tx, y + ty) == c;
        }
    return total > 0 && same == total;
}

class ToolbarTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Start();
        TApplication::Instance().CancelClose();
    }
    void TearDown() override {
        TApplication::Instance().CancelClose();
        UiTest::TearDown();
    }
};
} // namespace

TEST_F(ToolbarTest, TooltipsFollowF1) {
    Show(smColour);
    Form->RedrawScreen(true);
    // Where the tooltip of a pointer in the middle of the quit button starts.
    const int x = MiddleX(QuitArea) + TooltipOffsetX, y = MiddleY(QuitArea);
    const std::uint64_t drawn = Form->Surface().Changes();
    Move(QuitArea);
    EXPECT_EQ(Form->Surface().Changes(),
              drawn); // tooltips off: a move over the toolbar draws nothing

    Form->FormKeyUp(VK_F1);
    EXPECT_TRUE(Form->State().TooltipsOn);
    Move(QuitArea);
    EXPECT_TRUE(TooltipAt(*Form, "T_Quitter", x, y));
    Form->MainDrawMouseMove(DrawingMiddle().x,
                            DrawingMiddle().y); // elsewhere: a plain redraw removes it
    EXPECT_FALSE(TooltipAt(*Form, "T_Quitter", x, y));

    struct Case {
        TScreenMode mode;
        TRect area;
        const char* tip;
    } cases[] = {
        {smColour, ColouringArea, "T_Scene"}, {smCompose, ColouringArea, "T_Coloriage"},
        {smCompose, TrashArea, "T_Effacer"},  {smCompose, UndoArea, "T_Annuler"},
        {smCompose, PrintArea, "T_Imprimer"}, {smCompose, StyleArea, "T_noir"},
        {smColour, StyleArea, "T_noir"},      {smCompose, SaveArea, "T_sauver"},
        {smCompose, LoadArea, "T_charger"},   {smCompose, AboutArea, "T_APropos"},
    };
    for (const Case& c : cases) {
        Show(c.mode);
        Move(c.area);
        EXPECT_TRUE(TooltipAt(*Form, c.tip, MiddleX(c.area) + TooltipOffsetX, MiddleY(c.area)))
            << c.tip;
    }
    Show(smCompose);
    Click(StyleArea); // line art
    ASSERT_EQ(Form->PictureStyle(), psLineArt);
    Move(StyleArea);
    EXPECT_TRUE(
        TooltipAt(*Form, "T_couleur", MiddleX(StyleArea) + TooltipOffsetX, MiddleY(StyleArea)));

    Form->FormKeyUp(VK_F1);
    EXPECT_FALSE(Form->State().TooltipsOn); // twice: off again
    Form->FormKeyUp('A');                   // other keys do nothing
    EXPECT_FALSE(Form->State().TooltipsOn);
}

TEST_F(ToolbarTest, PressesOpenPrintSaveAndLoadOnlyWithNothingPickedUp) {
    struct Case {
        int x, y;
        TScreenMode mode;
    } cases[] = {{700, 100, smSave},  {760, 100, smSave},    {700, 150, smLoad},
                 {700, 230, smPrint}, {760, 220, smCompose}, {700, 30, smCompose}};
    for (const Case& c : cases) {
        Form->EnterScreen(smCompose, Form->ReturnMode());
        Form->MainDrawMouseDown(TMouseButton::mbLeft, c.x, c.y);
        EXPECT_EQ(Form->Mode(), c.mode) << c.x << "," << c.y;
        if (c.mode != smCompose) {
            EXPECT_EQ(Form->ReturnMode(), smCompose);
            EXPECT_EQ(ScreenCursor(), TCursor::crHourGlass);
            Form->MainDrawMouseMove(DrawingMiddle().x,
                                    DrawingMiddle().y); // the first move brings the hand back
            EXPECT_EQ(ScreenCursor(), TCursor::crHandPoint);
        }
    }
    EXPECT_FALSE(TApplication::Instance().Closing()); // a press on quit does nothing

    // An object picked up from the drawing (pressed on), then the colouring screen.
    // The object lies in the drawing's top left corner: its one opaque pixel is where it is hit.
    const TPoint opaque{5, 5};
    LoadChanged([&](TDrawing& d) {
        TPlacedObject o;
        o.Picture = Bitmap(10, 10);
        o.Picture.SetPixel(opaque.x, opaque.y, Marker); // the rest is its background
        o.Width = o.Height = 10;
        d.Objects->push_back(o);
    });
    Show(smCompose);
    Press(opaque.x, opaque.y);
    ASSERT_EQ(Form->State().Hand.Selected(), 0);
    Form->EnterScreen(smColour, Form->ReturnMode());
    Press(SaveArea);
    EXPECT_EQ(Form->Mode(), smColour);
}

TEST_F(ToolbarTest, QuitAndAboutAtTheRelease) {
    for (TScreenMode mode : {smCompose, smColour, smAbout}) {
        TApplication::Instance().CancelClose();
        Show(mode == smCompose ? smCompose : smColour);
        if (mode == smAbout) Release(AboutArea);
        ASSERT_EQ(Form->Mode(), mode);
        Release(QuitArea, TMouseButton::mbRight);
        EXPECT_TRUE(TApplication::Instance().Closing()) << mode;
    }
    TApplication::Instance().CancelClose();

    Release(DrawingMiddle()); // the about screen left, back to the colouring screen
    ASSERT_EQ(Form->Mode(), smColour);
    Release(AboutArea);
    EXPECT_EQ(Form->Mode(), smAbout);
    EXPECT_EQ(Form->ReturnMode(), smColour);
    // A release on the logo while the about picture shows: left, then at once shown again.
    Release(AboutArea);
    EXPECT_EQ(Form->Mode(), smAbout);
    Form->MainDrawMouseUp(TMouseButton::mbLeft, DrawingMiddle().x, DrawingMiddle().y);
    EXPECT_EQ(Form->Mode(), smColour);
}

TEST_F(ToolbarTest, UndoRestoresOnceAndRedrawsEitherWay) {
    Show(smColour);
    LoadChanged([](TDrawing& d) { d.Canvas->Fill(0x00FF00); });
    Form->TakeUndoSnapshot();
    LoadChanged([](TDrawing& d) { d.Canvas->Fill(0x0000FF); });
    Release(UndoArea);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(5, 5), 0x00FF00u);
    EXPECT_FALSE(Form->Document().Undo.Available());
    EXPECT_EQ(At(5, 5), 0x00FF00u);

    LoadChanged([](TDrawing& d) { d.Canvas->Fill(0xFF0000); });
    ASSERT_EQ(At(5, 5), 0x00FF00u); // not redrawn yet
    Release(UndoArea);              // nothing to restore: a redraw only
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(5, 5), 0xFF0000u);
    EXPECT_EQ(At(5, 5), 0xFF0000u);
}
