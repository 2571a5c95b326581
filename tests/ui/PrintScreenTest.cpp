#include "ui/UiFixture.h"

#include "document/Regions.h"
#include "platform/Paths.h"
#include "platform/Printer.h"

#include <algorithm>
#include <filesystem>

using namespace mz;
using namespace mz::test;

namespace {

constexpr TColor Yellow = 0x00FFFF;

// Stands in for the printer: keeps what it was asked to print, and fails at the step it is
// told to.
class TPaperPrinter : public TPrinter {
  public:
    int Width = 3208, Height = 2329; // the generic PDF printer's A4, landscape
    std::string FailAt;              // "SelectDefault", "BeginDoc", "EndDoc" or empty
    std::vector<std::string> Calls;
    TPrinterOrientation Orientation{};
    TRect Rect{-1, -1, -1, -1};
    Bitmap Page;

    void SelectDefault() override { Step("SelectDefault"); }
    void BeginDoc(TPrinterOrientation orientation) override {
        Step("BeginDoc");
        Orientation = orientation;
    }
    int PageWidth() const override {
        return Orientation == TPrinterOrientation::poLandscape ? Width : Height;
    }
    int PageHeight() const override {
        return Orientation == TPrinterOrientation::poLandscape ? Height : Width;
    }
    void StretchDraw(const TRect& dest, const Bitmap& bmp) override {
        Step("StretchDraw");
        Rect = dest;
        Page = bmp;
    }
    void EndDoc() override { Step("EndDoc"); }

  private:
    void Step(const std::string& name) {
        Calls.push_back(name);
        if (FailAt == name)
            Fail(name == "SelectDefault" ? MsgNoPrinter() : MsgPrintFailed("bourrage"));
    }
};

class PrintScreenTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        auto paper = std::make_unique<TPaperPrinter>();
        Paper = paper.get();
        FOldPrinter = SetPrinter(std::move(paper));
    }
    void TearDown() override {
        SetPrinter(std::move(FOldPrinter));
        UiTest::TearDown();
    }

    // The first scene in colour, with its first object placed over it: the two looks differ
    // both in the background and in the object.
    void StartWithColouredDrawing() {
        Start();
        const std::string app = Folder.Path();
        TDrawing d = NewBlankDrawing();
        d.SceneIndex = 0;
        d.PictureStyle = StoredStyle(psColour);
        d.Canvas->LoadFromFile(ScenePicturePath(app, 0, psColour));
        TPlacedObject o;
        o.Picture.LoadFromFile(ObjectPicturePath(app, 0, 0, psColour));
        o.Outline.LoadFromFile(ObjectPicturePath(app, 0, 0, psLineArt));
        o.Outline.Transparent = true;
        o.Width = o.Picture.Width();
        o.Height = o.Picture.Height();
        o.Left = 300;
        o.Top = 200;
        d.Objects->push_back(o);
        Form->ReplaceDrawing(std::move(d));
        Form->RedrawScreen(true);
    }
    // What the compositor shows for the current drawing in a look, cut from the surface.
    Bitmap Composed(TRenderStyle style) {
        TDrawing d = Form->Document().Drawing; // composed apart: the form's stays as it is
        Form->RenderDrawing(d, false, style);
        Bitmap shot(640, 480);
        shot.CopyRect({0, 0, 640, 480}, Form->Surface().Surface(), {0, 0, 640, 480});
        return shot;
    }
    void PressPrintButton() {
        Press(PrintArea); // the toolbar's print button
        Release(PrintArea);
    }
    void EnterPrintScreen() {
        PressPrintButton();
        ASSERT_EQ(Form->Mode(), smPrint);
        LocateBox();
    }
    void LocateBox() {
        const TPictureItem& box = Form->ToolLibrary().Find("printbox");
        const TPlacedPicture at = PrintBoxPicture(box.Width(), box.Height());
        X0 = at.X;
        Y0 = at.Y;
    }
    // Option k's hit area and the place of its preview, on the screen.
    TRect Option(int k) const { return Offset(PrintOptions[k - 1].Hit, X0, Y0); }
    TRect Preview(int k) const { return Offset(PrintOptions[k - 1].Place, X0, Y0); }
    // Points of the box on no option: its corner, and between options 1 and 3.
    TPoint BoxCorner() const { return {X0, Y0}; }
    TPoint BetweenOneAndThree() const { return {GapX(Option(1), Option(3)), MiddleY(Option(3))}; }
    // A click after a move there: the press takes the option the pointer hovers.
    void Click(int x, int y) {
        Move(x, y);
        UiTest::Click(x, y);
    }
    void Click(const TRect& area) { Click(MiddleX(area), MiddleY(area)); }
    void Click(TPoint p) { Click(p.x, p.y); }
    // The middle of an option's hit area.
    void Choose(int option) { Click(Option(option)); }
    void ReleaseOnPrintButton() {
        TApplication::Instance().Guard([&] {
            Press(PrintButtonArea);
            Release(PrintButtonArea);
        });
    }
    // The options whose yellow outline shows, as a string of their numbers: the pen is 3
    // pixels wide and centred, so its outer pixel column lies just left of the highlight
    // rectangle, outside the preview and its frame.
    std::string Outlined() const {
        const int rects[3][4] = {{29, 29, 176, 126}, {29, 159, 176, 256}, {219, 44, 371, 241}};
        std::string on;
        for (int k = 0; k < 3; ++k) {
            const int x = X0 + rects[k][0] - 1, y = Y0 + (rects[k][1] + rects[k][3]) / 2;
            if (At(x, y) == Yellow) on += std::to_string(k + 1);
        }
        return on;
    }
    std::string Scratch() const { return Folder / "WorkDir/temp.bmp"; }

    TPaperPrinter* Paper = nullptr;
    int X0 = 0, Y0 = 0;

  private:
    std::unique_ptr<TPrinter> FOldPrinter;
};

} // namespace

TEST_F(PrintScreenTest, ShowsTheBoxAndThePreviewsOverTheColouredDrawing) {
    StartWithColouredDrawing();
    const Bitmap colour = Composed(rsColoured), line = Composed(rsLineArt);
    Form->RedrawScreen(true);
    const TColor toolbar = At(700, 30);
    EnterPrintScreen();

    ASSERT_TRUE(Form->State().PrintPreviewReady);
    EXPECT_TRUE(Form->State().PrintColourShot->SamePixels(colour));
    EXPECT_TRUE(Form->State().PrintLineShot->SamePixels(line));
    EXPECT_EQ(Form->State().PrintColourThumb->Width(), 145);
    EXPECT_EQ(Form->State().PrintLineThumb->Height(), 95);
    // The combined preview: colour above, line art below.
    EXPECT_EQ(Form->State().PrintBothThumb->Pixel(70, 40),
              Form->State().PrintColourThumb->Pixel(70, 40));
    EXPECT_EQ(Form->State().PrintBothThumb->Pixel(70, 95 + 40),
              Form->State().PrintLineThumb->Pixel(70, 40));

    // The coloured drawing around the box; the interface outside the drawing area kept.
    EXPECT_EQ(At(5, 5), colour.Pixel(5, 5));
    EXPECT_EQ(At(700, 30), toolbar);
    const TPictureItem& box = Form->ToolLibrary().Find("printbox");
    EXPECT_EQ(At(X0 + 5, Y0 + 5), box.Picture.Pixel(5, 5));
    // Previews one to one, option 3's enlarged to 150x195 and framed in the white brush.
    EXPECT_EQ(At(X0 + 30, Y0 + 30), Form->State().PrintColourThumb->Pixel(0, 0));
    EXPECT_EQ(At(X0 + 174, Y0 + 124), Form->State().PrintColourThumb->Pixel(144, 94));
    EXPECT_EQ(At(X0 + 30 + 72, Y0 + 160 + 47), Form->State().PrintLineThumb->Pixel(72, 47));
    EXPECT_EQ(At(X0 + 369, Y0 + 239), Form->State().PrintBothThumb->Pixel(144, 189));
    EXPECT_EQ(At(X0 + 220, Y0 + 45), Form->State().PrintBothThumb->Pixel(0, 0));
    for (auto [x, y] : {std::pair{29, 200}, {175, 159}, {219, 100}, {370, 240}, {300, 44}})
        EXPECT_EQ(At(X0 + x, Y0 + y), clWhite) << "frame at +" << x << ",+" << y;
    EXPECT_EQ(Form->Surface().PenColor, clBlack);
    EXPECT_EQ(Form->Surface().PenWidth, 1);
}

TEST_F(PrintScreenTest, TheOutlineFollowsThePointerUntilAChoiceThenStaysOnIt) {
    StartWithColouredDrawing();
    EnterPrintScreen();
    EXPECT_EQ(Outlined(), "");
    Move(Option(1));
    EXPECT_EQ(Outlined(), "1");
    Move(Option(3));
    EXPECT_EQ(Outlined(), "3");
    Move(BetweenOneAndThree());
    EXPECT_EQ(Outlined(), "");

    Choose(2);
    EXPECT_EQ(Form->State().PrintChoice, 2);
    EXPECT_EQ(Outlined(), "2");
    for (const TPoint p : {MiddleOf(Option(1)), MiddleOf(Option(3)), BoxCorner()}) {
        Move(p);
        EXPECT_EQ(Outlined(), "2") << "pointer at " << p.x << "," << p.y;
    }
}

TEST_F(PrintScreenTest, APressOutsideTheOptionsDropsTheHoverAndKeepsTheChoice) {
    StartWithColouredDrawing();
    EnterPrintScreen();
    Move(Option(3));
    ASSERT_EQ(Outlined(), "3");
    Press(TPoint{FirstX(DrawingArea), FirstY(DrawingArea)}); // off the box, no move before it
    EXPECT_EQ(Form->State().PrintHover, 0);
    EXPECT_EQ(Form->State().PrintChoice, -1);
    EXPECT_EQ(Outlined(), "");

    Choose(1);
    Press(BetweenOneAndThree(), TMouseButton::mbRight);
    EXPECT_EQ(Form->State().PrintChoice, 1);
    EXPECT_EQ(Outlined(), "1");

    // A press in an option takes the option of the last move, not the one under the press.
    Move(Option(3));
    Press(Option(2), TMouseButton::mbMiddle);
    EXPECT_EQ(Form->State().PrintChoice, 3);
}

TEST_F(PrintScreenTest, HitAreasAreStrictAndLieAboveThePreviews) {
    StartWithColouredDrawing();
    EnterPrintScreen();
    const TRect one = Option(1), two = Option(2), three = Option(3);
    const TRect twoShown = Preview(2), threeShown = Preview(3);
    struct Case {
        TPoint at;
        int option;
    } cases[] = {
        // option 1's edges
        {{FirstX(one) - 1, MiddleY(one)}, 0},
        {{FirstX(one), MiddleY(one)}, 1},
        {{LastX(one), LastY(one)}, 1},
        {{LastX(one) + 1, MiddleY(one)}, 0},
        // between options 1 and 2
        {{MiddleX(one), GapY(one, two)}, 0},
        // option 2 above its preview, and its preview's foot below the hit area
        {{MiddleX(two), FirstY(two)}, 2},
        {{MiddleX(two), FirstY(twoShown) - 1}, 2},
        {{MiddleX(two), LastY(two)}, 2},
        {{MiddleX(two), LastY(twoShown)}, 0},
        // option 3 left of its preview, and its preview's right part outside the hit area
        {{FirstX(three), FirstY(three)}, 3},
        {{LastX(three), LastY(three)}, 3},
        {{LastX(threeShown), MiddleY(three)}, 0},
    };
    for (const Case& c : cases) {
        Move(c.at);
        EXPECT_EQ(Form->State().PrintHover, c.option) << c.at.x - X0 << "," << c.at.y - Y0;
    }
    // A press just above option 2's preview chooses option 2.
    Click(TPoint{MiddleX(two), (FirstY(two) + FirstY(twoShown)) / 2});
    EXPECT_EQ(Form->State().PrintChoice, 2);
    EXPECT_EQ(Outlined(), "2");
}

TEST_F(PrintScreenTest, ThePrintButtonWithNoChoiceDoesNothing) {
    StartWithColouredDrawing();
    EnterPrintScreen();
    Move(PrintButtonArea);
    const Bitmap before = Form->Surface().Surface();
    ReleaseOnPrintButton();
    EXPECT_EQ(Form->Mode(), smPrint);
    EXPECT_TRUE(Paper->Calls.empty());
    EXPECT_FALSE(FileExists(Scratch()));
    EXPECT_TRUE(Form->State().PrintPreviewReady);
    EXPECT_TRUE(Form->Surface().Surface().SamePixels(before));
    EXPECT_TRUE(Boxes.Messages.empty());
}

TEST_F(PrintScreenTest, PrintsEachOptionOnItsPageAndLeavesTheScreen) {
    struct Case {
        int option;
        TPrinterOrientation orientation;
        int pageHeight; // of the page bitmap
        TRect printed;  // k = 4 across 3208 dots (801 wide), k = 3 down 3208 dots (960 high)
    } cases[] = {
        {1, TPrinterOrientation::poLandscape, 600, {0, 0, 4 * 801, 4 * 600}},
        {2, TPrinterOrientation::poLandscape, 600, {0, 0, 4 * 801, 4 * 600}},
        {3, TPrinterOrientation::poPortrait, 960, {0, 0, 3 * 801, 3 * 960}},
    };
    StartWithColouredDrawing();
    const Bitmap colour = Composed(rsColoured), line = Composed(rsLineArt);
    ASSERT_FALSE(colour.SamePixels(line));
    for (const Case& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option));
        Show(smColour);
        Form->RedrawScreen(true);
        const TColor palette = At(100, 520);
        Paper->Calls.clear();
        EnterPrintScreen();
        Choose(c.option);
        ReleaseOnPrintButton();
        ASSERT_TRUE(Boxes.Messages.empty()) << Boxes.Messages.front();

        EXPECT_EQ(Paper->Calls,
                  (std::vector<std::string>{"SelectDefault", "BeginDoc", "StretchDraw", "EndDoc"}));
        EXPECT_EQ(Paper->Orientation, c.orientation);
        EXPECT_EQ(Paper->Rect, c.printed);
        const Bitmap& page = Paper->Page;
        ASSERT_EQ(page.Width(), 801);
        ASSERT_EQ(page.Height(), c.pageHeight);
        Bitmap top(640, 480), bottom(640, 480);
        top.CopyRect({0, 0, 640, 480}, page, {0, 0, 640, 480});
        EXPECT_TRUE(top.SamePixels(c.option == 2 ? line : colour));
        if (c.option == 3) {
            bottom.CopyRect({0, 0, 640, 480}, page, {0, 480, 640, 960});
            EXPECT_TRUE(bottom.SamePixels(line));
        }
        // Around the drawing the page is white.
        for (auto [x, y] : {std::pair{640, 0}, {800, c.pageHeight - 1}, {0, 599}})
            EXPECT_EQ(page.Pixel(x, y), clWhite) << x << "," << y;
        EXPECT_FALSE(page.Transparent);

        // The page went through the scratch file, which stays.
        Bitmap scratch;
        scratch.LoadFromFile(Scratch());
        EXPECT_TRUE(scratch.SamePixels(page));

        EXPECT_EQ(Form->Mode(), smColour);
        EXPECT_EQ(Form->State().PrintChoice, -1);
        EXPECT_FALSE(Form->State().PrintPreviewReady);
        EXPECT_FALSE(Form->State().PrintColourShot || Form->State().PrintColourThumb ||
                     Form->State().PrintLineShot || Form->State().PrintLineThumb ||
                     Form->State().PrintBothThumb);
        EXPECT_EQ(ScreenCursor(), TCursor::crHandPoint);
        // The coloured drawing replaces the box; the rest of the screen is left as it was.
        EXPECT_EQ(At(X0 + 100, Y0 + 80), colour.Pixel(X0 + 100, Y0 + 80));
        EXPECT_EQ(At(100, 520), palette);
    }
}

TEST_F(PrintScreenTest, APageNarrowerThanTheBitmapPrintsBlank) {
    StartWithColouredDrawing();
    Paper->Width = 800;
    EnterPrintScreen();
    Choose(1);
    ReleaseOnPrintButton();
    EXPECT_EQ(Paper->Rect, (TRect{0, 0, 0, 0}));
    EXPECT_EQ(Paper->Calls.back(), "EndDoc");
    EXPECT_EQ(Form->Mode(), smCompose);
}

TEST_F(PrintScreenTest, AFailedPrintShowsTheErrorAndStaysOnTheScreen) {
    struct Case {
        std::string failAt; // a printer step, or "scratch" for an unwritable scratch file
        std::string message;
    };
    StartWithColouredDrawing();
    const std::vector<Case> cases = {
        {"SelectDefault", MsgNoPrinter()},
        {"BeginDoc", MsgPrintFailed("bourrage")},
        {"EndDoc", MsgPrintFailed("bourrage")},
        {"scratch", MsgCannotWrite(Scratch())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        std::filesystem::remove_all(Scratch());
        // A folder in the scratch file's place cannot be written, even by root.
        if (c.failAt == "scratch") std::filesystem::create_directories(Scratch());
        Paper->FailAt = c.failAt;
        Boxes.Messages.clear();
        EnterPrintScreen();
        Choose(3);
        ReleaseOnPrintButton();
        EXPECT_EQ(Boxes.Messages, std::vector<std::string>{c.message});
        EXPECT_EQ(Form->Mode(), smPrint);
        EXPECT_EQ(Form->State().PrintChoice, 3);
        EXPECT_TRUE(Form->State().PrintPreviewReady);
        EXPECT_TRUE(Form->State().PrintColourShot && Form->State().PrintBothThumb);
        // The program goes on: the screen still answers, and cancel leaves it.
        Move(Option(1));
        EXPECT_EQ(Outlined(), "3");
        Click(PrintCancelArea);
        EXPECT_EQ(Form->Mode(), smCompose);
    }
    std::filesystem::remove_all(Scratch());
}

TEST_F(PrintScreenTest, CancelGoesBackAndKeepsTheHoverForTheNextVisit) {
    StartWithColouredDrawing();
    const TColor compose = At(700, 290); // the "coloriage" button of the composition screen
    EnterPrintScreen();
    Choose(1);
    Move(Option(3));
    Click(PrintCancelArea.Right - 1, PrintCancelArea.Bottom - 1); // the cancel button's last pixel
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Form->State().PrintChoice, -1);
    EXPECT_EQ(Form->State().PrintHover, 0); // the move onto the button found no option
    EXPECT_FALSE(Form->State().PrintPreviewReady);
    EXPECT_FALSE(Form->State().PrintColourShot.has_value());
    EXPECT_EQ(ScreenCursor(), TCursor::crHandPoint);
    EXPECT_EQ(At(700, 290), compose);
    EXPECT_TRUE(Paper->Calls.empty());

    // The option last hovered is outlined at the next visit, until the pointer moves.
    EnterPrintScreen();
    Move(Option(3));
    Release(PrintCancelArea.Right, MiddleY(PrintCancelArea)); // just right of the cancel button
    EXPECT_EQ(Form->Mode(), smPrint);
    Release(MiddleX(PrintCancelArea), PrintCancelArea.Top - 1); // just above it
    EXPECT_EQ(Form->Mode(), smPrint);
    Release(MiddleX(PrintCancelArea), PrintCancelArea.Bottom - 1);
    ASSERT_EQ(Form->Mode(), smCompose);
    EnterPrintScreen();
    EXPECT_EQ(Outlined(), "3");
}

TEST_F(PrintScreenTest, PreviewsAreBuiltOnceAVisitFromTheCurrentDrawing) {
    StartWithColouredDrawing();
    EnterPrintScreen();
    Choose(1);
    ReleaseOnPrintButton();
    ASSERT_EQ(Form->Mode(), smCompose);

    const TColor before = Form->Document().Drawing.Canvas->Pixel(5, 5), after = 0x123456;
    ASSERT_NE(before, after);
    LoadChanged([&](TDrawing& d) { d.Canvas->FillRect({0, 0, 20, 20}, after); });
    EnterPrintScreen();
    EXPECT_EQ(Form->State().PrintColourShot->Pixel(5, 5), after);
    // Within the visit the previews stay as built (the same pixels), while the backdrop is
    // composed anew from the drawing.
    const Bitmap built = *Form->State().PrintColourShot;
    const TPoint inOne = MiddleOf(Option(1));
    Move(inOne);
    EXPECT_TRUE(Form->State().PrintColourShot->SharesPixelsWith(built));
    EXPECT_EQ(At(5, 5), after);
    // A drawing replaced asks for new previews.
    LoadChanged([&](TDrawing& d) { d.Canvas->FillRect({0, 0, 20, 20}, before); });
    Move(inOne.x, inOne.y + 1);
    EXPECT_EQ(Form->State().PrintColourShot->Pixel(5, 5), before);
}

TEST_F(PrintScreenTest, ImprimerZeroSendsNothingAndDelaiImpressionPacesThePrints) {
    const struct {
        const char* lines;
        int pages; // of two tries, one after the other
    } cases[] = {{"", 2}, {"Imprimer=0\r\n", 0}, {"D\xe9laiImpression=60\r\n", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        Form->FormDestroy();
        Form = std::make_unique<TfrmScenes>(Folder.Path(), std::vector<std::string>{});
        Folder.Settings("[G\xe9n\xe9ral]\r\nFen\xeatre=1\r\nCouleur=32\r\n" + std::string(c.lines));
        StartWithColouredDrawing();
        int pages = 0;
        for (int k = 0; k < 2; ++k) {
            Paper->Calls.clear();
            PressPrintButton();
            if (Form->Mode() != smPrint) {
                EXPECT_EQ(Form->Mode(), smCompose) << "refused at the button, no screen shown";
                continue;
            }
            LocateBox();
            Choose(1);
            ReleaseOnPrintButton();
            pages +=
                static_cast<int>(std::count(Paper->Calls.begin(), Paper->Calls.end(), "EndDoc"));
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_TRUE(Boxes.Messages.empty());
    }
}
