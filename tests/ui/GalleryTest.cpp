// The save and load screens: thumbnails, hover, the two-click overwrite, load, cancel, and what
// a failed save or load leaves behind.
#include "ui/UiFixture.h"

#include "ui/SaveSlot.h"

#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/FileTransaction.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

namespace {

constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Orange = 0x0080FF,
                 Violet = 0xC04080;
// The gallery picture is replaced by this plain colour, so every pixel the screen draws itself
// (frames, thumbnails) is told apart from the artwork.
constexpr TColor Plain = 0x60B0D0, Key = 0x010203;

struct TPlace {
    int Left, Top; // the thumbnails' top-left corner
    int X, Y;      // a point inside the slot's hover area: its middle
};
TPlace Slot(int n) {
    const TGallerySlot& slot = GallerySlots[static_cast<size_t>(n - 1)];
    return {slot.Left, slot.Top, MiddleX(slot.Area), MiddleY(slot.Area)};
}
const TRect& SlotArea(int n) {
    return GallerySlots[static_cast<size_t>(n - 1)].Area;
}
// A point of the gallery over no slot: between slots 3 and 4.
TPoint OverNoSlot() {
    return {MiddleX(SlotArea(4)), GapY(SlotArea(3), SlotArea(4))};
}
// The colouring button's place, which slot 4's enlarged thumbnail covers, outside every slot.
TPoint UnderBigFour() {
    return MiddleOf(ColouringArea);
}

class GalleryTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        PrivateTools([](std::vector<TPictureItem>& items) {
            for (TPictureItem& i : items)
                if (i.Name == GalleryPictureName) {
                    i.Picture.Fill(Plain);
                    i.Picture.SetPixel(0, 0, Key); // its see-through colour: that pixel only
                }
        });
        Start();
    }

    // A slot holding a drawing with no scene and no objects whose canvas is one colour.
    void PlainSlot(int n, TColor colour) {
        TDrawing d = NewBlankDrawing();
        d.Canvas->Fill(colour);
        SaveSlot(d, Form->SlotPath(n), n);
    }
    std::string SlotFolder(int n) const { return Folder / ("res/dessins/drw" + std::to_string(n)); }
    std::string SlotBytes(int n) const {
        return ReadFileBytes(Form->SlotPath(n)) + "|" + ReadFileBytes(SlotFolder(n) + "/drw.bmp");
    }
    std::set<std::string> SlotEntries(int n) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(SlotFolder(n)))
            names.insert(e.path().filename().string());
        return names;
    }

    // Through the toolbar, as a press on the save or load button does.
    void Enter(TScreenMode mode) {
        Press(mode == smSave ? SaveArea : LoadArea);
        ASSERT_EQ(Form->Mode(), mode);
    }
    void MoveTo(int n) { Form->MainDrawMouseMove(Slot(n).X, Slot(n).Y); }
    // A release as the event loop delivers it: a failure ends in the error box.
    void Release(int x, int y) {
        TApplication::Instance().Guard([&] { Form->MainDrawMouseUp(TMouseButton::mbLeft, x, y); });
    }
    void Release(TPoint p) { Release(p.x, p.y); }
    void ClickSlot(int n) { Release(Slot(n).X, Slot(n).Y); }
    void Cancel() { Release(MiddleX(GalleryCancelArea), MiddleY(GalleryCancelArea)); }

    // The colours found on the one-pixel outline just around slot n's small thumbnail.
    std::set<TColor> FrameColours(int n) const {
        // For slot 1 the outline runs from (29, 224) to (175, 320), one pixel outside the 145 by
        // 95 thumbnail. A result holding a single colour means the whole outline has it; corners
        // are read twice, which a set does not mind.
        const int l = Slot(n).Left - 1, t = Slot(n).Top - 1, r = Slot(n).Left + 145,
                  b = Slot(n).Top + 95;
        std::set<TColor> colours;
        for (int x = l; x <= r; ++x)
            colours.insert({At(x, t), At(x, b)});
        for (int y = t; y <= b; ++y)
            colours.insert({At(l, y), At(r, y)});
        return colours;
    }
    // Half of 145 and half of 95, rounded down; for slot 1 that is the screen point (102, 272).
    TColor SmallCentre(int n) const { return At(Slot(n).Left + 72, Slot(n).Top + 47); }
};

} // namespace

TEST_F(GalleryTest, EmptySlotsShowBlackFramesExceptTheOneUnderThePointer) {
    Enter(smSave);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(FrameColours(n), std::set<TColor>{clBlack}) << "slot " << n;
        EXPECT_EQ(SmallCentre(n), Plain) << "slot " << n;
    }
    MoveTo(2);
    EXPECT_EQ(Form->State().GalleryHover, 2);
    EXPECT_EQ(FrameColours(2), std::set<TColor>{Plain});
    for (int n : {1, 3, 4, 5})
        EXPECT_EQ(FrameColours(n), std::set<TColor>{clBlack}) << n;
    Move(OverNoSlot());
    EXPECT_EQ(Form->State().GalleryHover, -1);
    EXPECT_EQ(FrameColours(2), std::set<TColor>{clBlack});
}

TEST_F(GalleryTest, HoverAreasAreInclusiveAndTheFirstSlotWins) {
    // Each slot's first and last pixels, and pixels just outside its area.
    const TRect s1 = SlotArea(1), s2 = SlotArea(2), s3 = SlotArea(3), s4 = SlotArea(4),
                s5 = SlotArea(5);
    struct Case {
        TPoint at;
        int slot;
    } cases[] = {
        {{FirstX(s1), FirstY(s1)}, 1},
        {{LastX(s1), LastY(s1)}, 1},
        {{FirstX(s1) - 1, MiddleY(s1)}, -1},
        {{LastX(s1) + 1, MiddleY(s1)}, -1},
        {{MiddleX(s1), FirstY(s1) - 1}, -1},
        {{FirstX(s2), FirstY(s2)}, 2},
        {{LastX(s2), LastY(s2)}, 2},
        {{LastX(s2) + 1, MiddleY(s2)}, -1},
        {{MiddleX(s2), LastY(s2) + 1}, -1},
        {{FirstX(s3), FirstY(s3)}, 3},
        {{LastX(s3), LastY(s3)}, 3},
        {{FirstX(s3) - 1, MiddleY(s3)}, -1},
        {{FirstX(s4), FirstY(s4)}, 4},
        {{LastX(s4), LastY(s4)}, 4},
        {{LastX(s4) + 1, MiddleY(s4)}, -1},
        {{FirstX(s5), FirstY(s5)}, 5},
        {{LastX(s5), LastY(s5)}, 5},
        {{FirstX(s5) - 1, MiddleY(s5)}, -1},
        {{LastX(s5) + 1, MiddleY(s5)}, -1},
        {{MiddleX(s5), FirstY(s5) - 1}, -1},
        {{MiddleX(s5), LastY(s5) + 1}, -1},
        {MiddleOf(s5), 5},    // under slot 1's enlarged thumbnail: still slot 5
        {UnderBigFour(), -1}, // on slot 4's enlarged thumbnail, outside its area
    };
    PlainSlot(1, Red);
    PlainSlot(4, Green);
    Enter(smLoad);
    for (const Case& c : cases) {
        Move(c.at);
        EXPECT_EQ(Form->State().GalleryHover, c.slot) << c.at.x << "," << c.at.y;
    }
}

TEST_F(GalleryTest, TheHoveredSlotIsShownEnlargedOverItsSmallThumbnail) {
    const TColor colours[] = {Red, Green, Blue, Orange, Violet};
    for (int n = 1; n <= 5; ++n)
        PlainSlot(n, colours[n - 1]);
    Enter(smLoad);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(SmallCentre(n), colours[n - 1]) << n;
        EXPECT_EQ(At(Slot(n).Left, Slot(n).Top), clWhite) << n; // the thumbnail's own frame
        EXPECT_EQ(At(Slot(n).Left + 144, Slot(n).Top + 94), clWhite) << n;
    }
    for (int n = 1; n <= 5; ++n) {
        MoveTo(n);
        const TPlace p = Slot(n);
        EXPECT_EQ(At(p.Left + 144, p.Top + 47), colours[n - 1]) << n; // small frame covered
        EXPECT_EQ(At(p.Left + 200, p.Top + 150), colours[n - 1]) << n;
        EXPECT_EQ(At(p.Left + 289, p.Top + 189), clWhite) << n; // the enlarged one's frame
        EXPECT_NE(At(p.Left + 290, p.Top + 100), colours[n - 1]) << n;
    }
    MoveTo(1); // covers part of slot 5's small thumbnail, drawn before it
    EXPECT_EQ(At(260, 400), Red);
    MoveTo(4); // reaches into the toolbar column
    const TPoint column = UnderBigFour();
    EXPECT_EQ(At(column.x, column.y), Orange);
    EXPECT_EQ(At(754, 414), clWhite);
    Move(column);
    EXPECT_NE(At(column.x, column.y), Orange);
    EXPECT_EQ(SmallCentre(4), Orange);
}

TEST_F(GalleryTest, ThumbnailsAverageWhatTheyShrink) {
    // One-pixel black and white stripes: averaged, grey; sampled, black or white.
    TDrawing d = NewBlankDrawing();
    for (int x = 0; x < 640; x += 2)
        d.Canvas->FillRect({x, 0, x + 1, 480}, clBlack);
    SaveSlot(d, Form->SlotPath(1), 1);
    Enter(smSave);
    MoveTo(1);
    for (const auto& [bmp, w, h] : {std::tuple{&*Form->State().GalleryThumbs[0], 145, 95},
                                    std::tuple{&*Form->State().GalleryBigThumbs[0], 290, 190}}) {
        ASSERT_EQ(bmp->Width(), w);
        ASSERT_EQ(bmp->Height(), h);
        int lightest = 0, darkest = 255;
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x) {
                const TColor c = bmp->Pixel(x, y);
                const int red = c & 0xFF;
                ASSERT_TRUE(red == static_cast<int>((c >> 8) & 0xFF) &&
                            red == static_cast<int>(c >> 16));
                lightest = std::max(lightest, red);
                darkest = std::min(darkest, red);
            }
        EXPECT_GT(darkest, 64) << w;
        EXPECT_LT(lightest, 192) << w;
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0}})
            EXPECT_EQ(bmp->Pixel(x, y), clWhite) << w;
    }
    EXPECT_EQ(At(200, 300), Form->State().GalleryBigThumbs[0]->Pixel(170, 75)); // drawn as built
}

// Real slots (scene pictures or a canvas of their own, objects of both looks, some mirrored,
// some half outside, fills replayed, one over another's): each thumbnail is exactly the plain
// average of the slot's composition, framed in white.
TEST_F(GalleryTest, ThumbnailsOfRealSlotsAreThePlainAverageOfTheirComposition) {
    const std::string& app = Form->AppDir();
    for (int n = 1; n <= 5; ++n) {
        const int scene = n - 1;
        const TPictureStyle look = n % 2 ? psColour : psLineArt;
        const std::string stored = std::to_string(StoredStyle(look));
        std::string text = std::to_string(scene) + "\r\n" + stored + "\r\n";
        for (int k = 0; k < 8; ++k) {
            const int index = (k * 5 + n) % ObjectsPerScene[scene];
            Bitmap picture;
            picture.LoadFromFile(ObjectPicturePath(app, scene, index, look));
            const bool mirrored = k % 3 == 1;
            if (mirrored) picture.MirrorHorizontally();
            const int x = picture.Width() / 2, y = picture.Height() / 2;
            const auto mark = [&](TColor colour, TColor target) {
                return std::to_string(colour) + " " + std::to_string(target) + " " +
                       std::to_string(k) + " " + std::to_string(x) + " " + std::to_string(y) +
                       " 0 0\r\n";
            };
            // Every other object has a second mark at the same place, over the first's paint.
            const TColor first = 0x3366CC + k;
            text += std::to_string(index) + " " + std::to_string(scene) + " " + stored + " " +
                    std::to_string(k * 90 - 40) + " " + std::to_string(k * 55 - 30) + " " +
                    (mirrored ? "1" : "0") + "\r\n" + (k % 2 ? "2" : "1") + "\r\n" +
                    mark(first, picture.Pixel(x, y)) + (k % 2 ? mark(0x22AA44, first) : "");
        }
        WriteFileBytes(Form->SlotPath(n), text);
    }
    Bitmap canvas(640, 480); // slot 3's own canvas
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            canvas.SetPixel(x, y, static_cast<TColor>(x * 977 + y * 131));
    canvas.SaveToFile(CompanionBitmapFile(Form->SlotPath(3)));
    Enter(smSave);
    for (int n = 1; n <= 5; ++n) {
        TDrawing slot = NewBlankDrawing();
        ReadDrawing(app, slot, Form->SlotPath(n));
        Form->RenderDrawing(slot, false, rsColoured);
        for (const auto& [built, w, h] :
             {std::tuple{&Form->State().GalleryThumbs[n - 1], 145, 95},
              std::tuple{&Form->State().GalleryBigThumbs[n - 1], 290, 190}}) {
            ASSERT_TRUE(built->has_value()) << n;
            Bitmap expected = ShrinkByHand(Form->Surface().Surface(), {0, 0, 640, 480}, w, h);
            expected.FrameRect({0, 0, w, h});
            EXPECT_TRUE((*built)->SamePixels(expected)) << "slot " << n << ", " << w;
        }
    }
}

TEST_F(GalleryTest, TitleAndHintAreWrittenInBlackWhereTheyBelong) {
    struct Box {
        // Starts inside out, so that the first dark pixel sets all four sides. If none is found,
        // left stays greater than right and the title's ASSERT_LT fails.
        int left = 801, right = -1, top = 600, bottom = -1;
    };
    // The upper limits are exclusive. A pixel counts as dark when its red and green are both under
    // 0x40, so softened letter edges are left out.
    auto dark = [&](int x0, int x1, int y0, int y1) {
        Box b;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if ((At(x, y) & 0xFF) < 0x40 && ((At(x, y) >> 8) & 0xFF) < 0x40) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    };
    int widths[2];
    for (TScreenMode mode : {smSave, smLoad}) {
        Enter(mode);
        // The band lies between the frames: those of slots 2 and 3 end at y 125, and those of
        // slots 1 and 4 begin at y 224. A black frame inside it would be taken for text.
        const Box title = dark(0, 640, 140, 223); // above the frames of slots 1 and 4
        ASSERT_LT(title.left, title.right) << mode;
        EXPECT_NEAR((title.left + title.right) / 2.0, 320, 2) << mode;
        EXPECT_GT(title.top, 180) << mode;
        EXPECT_LT(title.bottom, 220) << mode;
        widths[mode == smSave ? 0 : 1] = title.right - title.left;
        // Starts to the right of slot 5's frame, whose last column is x 393.
        const Box hint = dark(400, 640, 370, 400);
        EXPECT_GE(hint.left, 440) << mode;
        EXPECT_GE(hint.top, 380) << mode;
        EXPECT_LT(hint.right - hint.left, title.right - title.left) << mode; // size 9, not 20
        Cancel();
    }
    EXPECT_GT(widths[0], widths[1]); // "... pour enregistrer" is the longer title
}

TEST_F(GalleryTest, TheBrushIsLeftSolidBlackForTheNextRedraw) {
    Enter(smSave);
    EXPECT_EQ(At(49, 499), clWhite); // selector frames in the composition screen's white
    EXPECT_EQ(Form->Surface().BrushColor(), clBlack);
    EXPECT_EQ(Form->Surface().BrushStyle(), TBrushStyle::Solid);
    Move(OverNoSlot());
    EXPECT_EQ(At(49, 499), clBlack); // from the second redraw on, the gallery's black
    Cancel();
    EXPECT_EQ(At(49, 499), clWhite);
}

TEST_F(GalleryTest, SavingIntoAnEmptySlotWritesAndReturnsAtOnce) {
    Show(smColour);
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
    Enter(smSave);
    MoveTo(2);
    ClickSlot(2);
    EXPECT_TRUE(Boxes.Messages.empty());
    EXPECT_EQ(Form->Mode(), smColour);
    EXPECT_EQ(ScreenCursor(), TCursor::crHandPoint);
    EXPECT_EQ(Form->State().SaveArmedSlot, NoSlot);
    EXPECT_FALSE(Form->State().GalleryReady);
    EXPECT_EQ(ReadFileBytes(Form->SlotPath(2)), "-1\r\n-1\r\n");
    EXPECT_EQ(SlotEntries(2), (std::set<std::string>{"drw.drw", "drw.bmp"})); // nothing left over
    TDrawing back = NewBlankDrawing();
    ReadDrawing(Form->AppDir(), back, Form->SlotPath(2));
    EXPECT_EQ(back.Canvas->Pixel(320, 240), Red);
    // Read back without decoding: the pixels just written.
    EXPECT_TRUE(back.Canvas->SharesPixelsWith(*Form->Document().Drawing.Canvas));
}

TEST_F(GalleryTest, AnOccupiedSlotIsOverwrittenOnlyByASecondClickOnIt) {
    PlainSlot(3, Green);
    PlainSlot(4, Blue);
    const std::string green = SlotBytes(3), blue = SlotBytes(4);
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
    Enter(smSave);
    MoveTo(3);
    const Bitmap shown = Form->Surface().Surface();
    ClickSlot(3);
    EXPECT_EQ(Form->State().SaveArmedSlot, 3);
    EXPECT_EQ(Form->Mode(), smSave);
    EXPECT_TRUE(Form->Surface().Surface().SamePixels(shown)); // nothing visible happens
    MoveTo(4);
    ClickSlot(4); // another occupied slot takes the arm
    EXPECT_EQ(Form->State().SaveArmedSlot, 4);
    MoveTo(3);
    ClickSlot(3);
    EXPECT_EQ(Form->State().SaveArmedSlot, 3);
    EXPECT_EQ(SlotBytes(3), green);
    EXPECT_EQ(SlotBytes(4), blue);
    EXPECT_TRUE(Form->State().GalleryReady);

    ClickSlot(3);
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Form->State().SaveArmedSlot, -1);
    EXPECT_FALSE(Form->State().GalleryReady);
    EXPECT_EQ(SlotBytes(4), blue);
    TDrawing back = NewBlankDrawing();
    ReadDrawing(Form->AppDir(), back, Form->SlotPath(3));
    EXPECT_EQ(back.Canvas->Pixel(10, 10), Red);
    EXPECT_EQ(SlotEntries(3), (std::set<std::string>{"drw.drw", "drw.bmp"}));
}

TEST_F(GalleryTest, TheSlotJustLoadedIsOverwrittenByOneClick) {
    PlainSlot(3, Green);
    Enter(smLoad);
    MoveTo(3);
    ClickSlot(3);
    ASSERT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Form->State().SaveArmedSlot, 3);
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
    Enter(smSave);
    MoveTo(3);
    ClickSlot(3);
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Form->State().SaveArmedSlot, -1);
    TDrawing back = NewBlankDrawing();
    ReadDrawing(Form->AppDir(), back, Form->SlotPath(3));
    EXPECT_EQ(back.Canvas->Pixel(10, 10), Red);
}

TEST_F(GalleryTest, BeforeAnyMoveOnlyTheCancelActs) {
    PlainSlot(3, Green);
    const std::string green = SlotBytes(3);
    for (TScreenMode mode : {smSave, smLoad}) {
        LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
        Enter(mode);
        ASSERT_EQ(Form->State().GalleryHover, -1);
        for (int n = 1; n <= 5; ++n)
            ClickSlot(n);
        EXPECT_EQ(Form->Mode(), mode);
        EXPECT_EQ(Form->State().SaveArmedSlot, NoSlot);
        EXPECT_EQ(SlotBytes(3), green);
        EXPECT_FALSE(FileExists(Form->SlotPath(1)));
        EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(10, 10), Red);
        Cancel();
        EXPECT_EQ(Form->Mode(), smCompose);
    }
}

TEST_F(GalleryTest, TheCancelAreaIsInclusiveAndChangesNoGalleryState) {
    // The cross's first, last and middle pixels, and the pixels just outside it.
    const TRect a = GalleryCancelArea;
    struct Case {
        TPoint at;
        bool cancels;
    } cases[] = {{{FirstX(a), FirstY(a)}, true},
                 {{LastX(a), LastY(a)}, true},
                 {MiddleOf(a), true},
                 {{FirstX(a) - 1, MiddleY(a)}, false},
                 {{LastX(a) + 1, MiddleY(a)}, false},
                 {{MiddleX(a), FirstY(a) - 1}, false},
                 {{MiddleX(a), LastY(a) + 1}, false}};
    PlainSlot(2, Green);
    PlainSlot(4, Blue);
    Enter(smSave);
    MoveTo(4);
    ClickSlot(4); // a first click on an occupied slot: armed, nothing written
    ASSERT_EQ(Form->State().SaveArmedSlot, 4);
    Cancel();
    for (TScreenMode mode : {smSave, smLoad})
        for (const Case& c : cases) {
            Show(smColour);
            Enter(mode);
            MoveTo(2);
            Move(c.at);
            Release(c.at);
            EXPECT_EQ(Form->Mode(), c.cancels ? smColour : mode)
                << mode << " " << c.at.x << "," << c.at.y;
            EXPECT_EQ(Form->State().SaveArmedSlot, 4);
            EXPECT_TRUE(Form->State().GalleryReady);
            if (Form->Mode() == mode) Cancel();
        }
}

// Each opening shows the slots as their files now are, but makes again only the thumbnails of
// slots whose files changed since: a kept one is shown as it was kept (here marked orange, so
// that a kept thumbnail is told apart from one made again).
TEST_F(GalleryTest, ThumbnailsAreKeptWhileTheFilesTheyWereMadeFromStayTheSame) {
    PrivateScene(1);
    const std::string objectPicture = ObjectPicturePath(Form->AppDir(), 0, 0, psColour);
    const std::string companion = SlotFolder(1) + "/drw.bmp";
    const struct {
        const char* What;
        std::function<void()> Change;
        bool Kept;
        bool OtherSlotKept; // slot 2, which shares only the object picture
    } cases[] = {
        {"nothing changed", [] {}, true, true},
        {"the drawing text written again",
         [&] {
             TDrawing d = NewBlankDrawing();
             ReadDrawing(Form->AppDir(), d, Form->SlotPath(1));
             WriteDrawingText(d, Form->SlotPath(1));
         },
         false, true},
        {"the canvas bitmap replaced", [&] { Bitmap(640, 480).SaveToFile(companion); }, false,
         true},
        {"the canvas bitmap removed", [&] { fs::remove(companion); }, false, true},
        {"an object picture replaced",
         [&] {
             Bitmap picture;
             picture.LoadFromFile(objectPicture);
             picture.SaveToFile(objectPicture);
         },
         false, false},
    };
    for (const auto& c : cases) {
        TDrawing d = NewBlankDrawing();
        d.SceneIndex = 0;
        d.PictureStyle = StoredStyle(psColour);
        d.Canvas->Fill(Green);
        TPlacedObject object;
        object.SceneIndex = 0;
        object.PictureStyle = StoredStyle(psColour);
        object.Left = 500; // clear of the thumbnail's centre
        object.Top = 400;
        d.Objects->push_back(object);
        // Slot 2 holds the same object: it is made from the same picture in the same opening.
        SaveSlot(d, Form->SlotPath(1), 1);
        d.Canvas->Fill(Blue);
        SaveSlot(d, Form->SlotPath(2), 2);
        Enter(smSave);
        EXPECT_EQ(SmallCentre(1), Green) << c.What;
        EXPECT_EQ(SmallCentre(2), Blue) << c.What;
        Cancel();
        const Bitmap shown = *Form->State().GalleryThumbs[0];
        const Bitmap shownOther = *Form->State().GalleryThumbs[1];

        c.Change();
        Enter(smLoad);
        EXPECT_EQ(Form->State().GalleryThumbs[0]->SharesPixelsWith(shown), c.Kept) << c.What;
        EXPECT_EQ(Form->State().GalleryThumbs[1]->SharesPixelsWith(shownOther), c.OtherSlotKept)
            << c.What;
        Cancel();
    }
}

TEST_F(GalleryTest, ThumbnailsAreMadeAgainAfterTheProgramSavesIntoTheirSlot) {
    PlainSlot(1, Blue);
    PlainSlot(3, Blue);
    Enter(smSave);
    Cancel();
    const Bitmap first = *Form->State().GalleryThumbs[0];

    for (const int slot : {2, 3}) { // an empty slot, then one whose thumbnail is kept
        LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
        Enter(smSave);
        MoveTo(slot);
        ClickSlot(slot);
        if (slot == 3) ClickSlot(slot); // the second click overwrites
        ASSERT_EQ(Form->Mode(), smCompose);
        Enter(smSave);
        EXPECT_EQ(SmallCentre(slot), Red) << slot;
        EXPECT_TRUE(Form->State().GalleryThumbs[0]->SharesPixelsWith(first))
            << slot; // the untouched slot is not made again
        Cancel();
    }
}

TEST_F(GalleryTest, LoadingReplacesTheDrawingButNotTheUndo) {
    const std::string slot = "0\r\n1\r\n3 0 1 100 120 0\r\n0\r\n";
    for (bool undo : {false, true}) {
        WriteFileBytes(Form->SlotPath(5), slot);
        Restart(); // a new run: no undo yet
        LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
        if (undo) { // the red canvas cleared by the trash: its snapshot taken
            Click(TrashArea);
            Click(TrashArea);
        }
        Click(TrashArea); // armed
        Show(smColour);   // the load screen entered from the colouring screen
        fs::remove(Form->UndoPath());
        Enter(smLoad);
        MoveTo(5);
        ClickSlot(5);
        EXPECT_TRUE(Boxes.Messages.empty());
        EXPECT_EQ(Form->Mode(), smColour);
        EXPECT_EQ(ScreenCursor(), TCursor::crHandPoint);
        // No snapshot taken: the one before the load is still the newest.
        ASSERT_EQ(Form->Document().Undo.Count(), undo ? 1 : 0);
        if (undo) EXPECT_EQ(Form->Document().Undo.Newest().Canvas.Pixel(0, 0), Red);
        EXPECT_FALSE(FileExists(Form->UndoPath()));
        EXPECT_EQ(Form->State().TrashClicks, 0); // a new drawing's state
        EXPECT_EQ(Form->State().GalleryHover, -1);
        EXPECT_FALSE(Form->State().GalleryReady);
        EXPECT_EQ(Form->State().SaveArmedSlot, 5);
        EXPECT_EQ(Form->Document().Drawing.SceneIndex, 0);
        ASSERT_EQ(Form->Document().Drawing.Objects->size(), 1u);
        EXPECT_EQ((*Form->Document().Drawing.Objects)[0].ObjectIndex, 3);
        EXPECT_EQ((*Form->Document().Drawing.Objects)[0].Left, 100);
        EXPECT_NE(Form->Document().Drawing.Canvas->Pixel(10, 10), Red); // the scene's picture
        Show(smCompose);
    }
}

TEST_F(GalleryTest, ALoadOfAnEmptySlotDoesNothing) {
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
    Enter(smLoad);
    MoveTo(4);
    ClickSlot(4);
    EXPECT_EQ(Form->Mode(), smLoad);
    EXPECT_EQ(Form->State().SaveArmedSlot, NoSlot);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(10, 10), Red);
}

namespace {

// The ways a saved drawing can be damaged; each leaves the slot file in place.
struct TDamage {
    const char* what;
    const char* text;   // the slot's text file
    const char* bitmap; // "" none, "small": a 10x10 picture, else these bytes
} const Damages[] = {
    {"an invalid number", "0\r\n1\r\n3 0 1 100 120 0\r\nzz\r\n", ""},
    {"a missing object picture", "-1\r\n-1\r\n99 0 1 10 10 0\r\n0\r\n", ""},
    {"a bitmap of the wrong size", "-1\r\n-1\r\n", "small"},
    {"a bitmap that is no BMP", "-1\r\n-1\r\n", "GIF89a, not a bitmap at all"},
};

// Writes the text in each case but a bitmap just when one is named, so an earlier drw.bmp would
// stay beside the new text. The tests that loop over the damages delete it after each round for
// that reason.
void Damage(TfrmScenes& form, int slot, const TDamage& d) {
    WriteFileBytes(form.SlotPath(slot), d.text);
    const std::string bmp = CompanionBitmapPath(form.SlotPath(slot));
    if (std::string(d.bitmap) == "small")
        Bitmap(10, 10).SaveToFile(bmp);
    else if (*d.bitmap)
        WriteFileBytes(bmp, d.bitmap);
}

} // namespace

TEST_F(GalleryTest, DamagedSlotsAreReportedOnceAndTheOthersStillShow) {
    for (const TDamage& d : Damages) {
        Restart(); // a new run: no thumbnail kept
        Boxes.Messages.clear();
        Damage(*Form, 1, d);
        Damage(*Form, 2, d);
        PlainSlot(3, Blue);
        Show(smCompose);
        Form->ReplaceDrawing(
            NewBlankDrawing()); // a cleared drawing: the thumbnails are built again
        Enter(smLoad);
        ASSERT_EQ(Boxes.Messages.size(), 1u) << d.what;
        EXPECT_NE(Boxes.Messages[0].find(Form->SlotPath(1)), std::string::npos)
            << d.what << ": " << Boxes.Messages[0];
        EXPECT_EQ(SmallCentre(3), Blue) << d.what;
        for (int n : {1, 2}) {
            EXPECT_EQ(FrameColours(n), std::set<TColor>{clBlack}) << d.what; // an empty place
            EXPECT_EQ(SmallCentre(n), Plain) << d.what;
        }
        MoveTo(1);
        MoveTo(3);
        EXPECT_EQ(Boxes.Messages.size(), 1u) << d.what; // the redraws do not ask again
        Cancel();
        fs::remove(SlotFolder(1) + "/drw.bmp");
        fs::remove(SlotFolder(2) + "/drw.bmp");
    }
}

// Each damaged slot is told once, in the one box of the visit that found it: opening the save
// or load screen again says nothing more until its files change.
TEST_F(GalleryTest, ADamagedSlotIsToldOnceUntilItsFilesChange) {
    Damage(*Form, 1, Damages[0]);
    Damage(*Form, 4, Damages[3]);
    Enter(smLoad);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_NE(Boxes.Messages[0].find(Form->SlotPath(1)), std::string::npos) << Boxes.Messages[0];
    EXPECT_NE(Boxes.Messages[0].find(Form->SlotPath(4)), std::string::npos) << Boxes.Messages[0];
    Cancel();
    for (TScreenMode mode : {smSave, smLoad}) {
        Enter(mode);
        Cancel();
    }
    EXPECT_EQ(Boxes.Messages.size(), 1u);
    WriteFileBytes(Form->SlotPath(1), std::string(Damages[0].text) + "more\r\n");
    Enter(smSave);
    ASSERT_EQ(Boxes.Messages.size(), 2u);
    EXPECT_NE(Boxes.Messages[1].find(Form->SlotPath(1)), std::string::npos);
    EXPECT_EQ(Boxes.Messages[1].find(Form->SlotPath(4)), std::string::npos);
    Cancel();
}

TEST_F(GalleryTest, ADamagedSlotLoadsNothingAndKeepsTheCurrentDrawing) {
    for (const TDamage& d : Damages) {
        Damage(*Form, 2, d);
        Show(smCompose);
        LoadChanged([](TDrawing& drawing) {
            drawing.SceneIndex = 4;
            drawing.Canvas->Fill(Red);
        });
        Form->TakeUndoSnapshot();
        Click(TrashArea); // armed
        Enter(smLoad);
        Boxes.Messages.clear();
        MoveTo(2);
        ClickSlot(2);
        ASSERT_EQ(Boxes.Messages.size(), 1u) << d.what;
        EXPECT_NE(Boxes.Messages[0].find(Form->SlotPath(2)), std::string::npos)
            << d.what << ": " << Boxes.Messages[0]; // the slot, even for a missing picture
        EXPECT_EQ(Form->Mode(), smLoad) << d.what;
        EXPECT_EQ(Form->Document().Drawing.SceneIndex, 4) << d.what;
        EXPECT_TRUE(Form->Document().Drawing.Objects->empty()) << d.what;
        EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(10, 10), Red) << d.what;
        EXPECT_EQ(Form->State().TrashClicks, 1) << d.what;
        EXPECT_TRUE(Form->Document().Undo.Available()) << d.what;
        EXPECT_EQ(Form->State().GalleryHover, 2) << d.what;
        EXPECT_EQ(Form->State().SaveArmedSlot, NoSlot) << d.what;
        Cancel();
        fs::remove(SlotFolder(2) + "/drw.bmp");
    }
}

TEST_F(GalleryTest, AFailedOverwriteLeavesTheSlotAsItWasAndNamesIt) {
    // Each file-system step of the save refused in turn (a full disk, a folder that cannot
    // be written): either the save went through whole, or the slot is exactly as it was.
    PlainSlot(2, Green);
    const std::string green = SlotBytes(2);
    int failures = 0;
    for (const char* refused : {"mkdtemp", "open", "write", "fsync", "fsync folder", "exchange"}) {
        Boxes.Messages.clear();
        Restart(); // a new run: the failed save before left the slot armed
        LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
        Enter(smSave);
        MoveTo(2);
        ClickSlot(2);
        SetFileStepHook([&](int, const char* what) { return std::string(what) != refused; });
        ClickSlot(2);
        SetFileStepHook({});
        ASSERT_EQ(Boxes.Messages.size(), 1u) << refused;
        // The slot named for the parent, and why (the test refuses as a dead stick would).
        EXPECT_EQ(Boxes.Messages[0],
                  WithReason("Impossible d'écrire dans " + Form->SlotPath(2) + " (dessin 2)", EIO));
        EXPECT_EQ(Form->Mode(), smSave) << refused;
        EXPECT_EQ(Form->State().SaveArmedSlot, 2) << refused;
        EXPECT_EQ(SlotBytes(2), green) << refused;
        EXPECT_EQ(SlotEntries(2), (std::set<std::string>{"drw.drw", "drw.bmp"})) << refused;
        ++failures;
        Cancel();
    }
    EXPECT_EQ(failures, 6);
    Enter(smSave);
    MoveTo(2);
    ClickSlot(2); // nothing in the way any more: the same click saves
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_NE(SlotBytes(2), green);
    for (const auto& e : fs::directory_iterator(Folder / "res/dessins")) // nothing left beside
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

TEST_F(GalleryTest, LeftoversOfAnInterruptedSaveNeitherShowNorBlock) {
    PlainSlot(3, Green);
    // A save killed while writing its fresh folder, and an older program's temporary names.
    fs::create_directories(Folder / "res/dessins/.drw3.new-Ab12Cd");
    WriteFileBytes(Folder / "res/dessins/.drw3.new-Ab12Cd/drw.drw", "0\r\n1\r\n3 0 1");
    fs::create_directories(SlotFolder(3) + "/drw.new.drw/in-the-way");
    Enter(smLoad);
    EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages[0];
    EXPECT_EQ(SmallCentre(3), Green);
    EXPECT_FALSE(fs::exists(Folder / "res/dessins/.drw3.new-Ab12Cd"));
    Cancel();
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Blue); });
    Enter(smSave);
    MoveTo(3);
    ClickSlot(3);
    ClickSlot(3);
    EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages[0];
    EXPECT_EQ(Form->Mode(), smCompose);
    Bitmap saved;
    saved.LoadFromFile(SlotFolder(3) + "/drw.bmp");
    EXPECT_EQ(saved.Pixel(5, 5), Blue);
}

TEST_F(GalleryTest, SlotFilesInAnotherCaseAreTheSlotsOwn) {
    // Copied in from elsewhere as "DRW.DRW" and "DRW.BMP": the slot shows its own canvas (not
    // the scene's picture), loads it, and a save replaces both rather than adding a third file.
    TDrawing d = NewBlankDrawing();
    d.SceneIndex = 0;
    d.PictureStyle = 1;
    d.Canvas->Fill(Violet);
    WriteDrawingText(d, SlotFolder(5) + "/DRW.DRW"); // not as the program writes its slots
    d.Canvas->SaveToFile(SlotFolder(5) + "/DRW.bmp");
    ASSERT_EQ(SlotEntries(5), (std::set<std::string>{"DRW.DRW", "DRW.bmp"}));
    fs::rename(SlotFolder(5) + "/DRW.bmp", SlotFolder(5) + "/DRW.BMP");
    Enter(smLoad);
    EXPECT_EQ(SmallCentre(5), Violet);
    MoveTo(5);
    ClickSlot(5);
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(Form->Document().Drawing.Canvas->Pixel(10, 10), Violet);
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Orange); });
    Enter(smSave);
    MoveTo(5);
    ClickSlot(5); // the slot just loaded: one click overwrites
    EXPECT_EQ(SlotEntries(5), (std::set<std::string>{"drw.drw", "drw.bmp"}));
    Form->ReplaceDrawing(NewBlankDrawing());
    Enter(smLoad);
    EXPECT_EQ(SmallCentre(5), Orange);
}

TEST_F(GalleryTest, ALinkInTheSlotIsReplacedNeverWrittenThrough) {
    PlainSlot(1, Green);
    WriteFileBytes(Folder / "precious.bmp", "someone else's");
    fs::remove(SlotFolder(1) + "/drw.bmp");
    fs::create_symlink(Folder / "precious.bmp", SlotFolder(1) + "/drw.bmp");
    fs::create_symlink(Folder / "precious.bmp", SlotFolder(1) + "/DRW.NEW.BMP");
    LoadChanged([&](TDrawing& d) { d.Canvas->Fill(Red); });
    Enter(smSave);
    MoveTo(1);
    ClickSlot(1);
    ClickSlot(1);
    EXPECT_EQ(Form->Mode(), smCompose);
    EXPECT_EQ(ReadFileBytes(Folder / "precious.bmp"), "someone else's");
    EXPECT_FALSE(fs::is_symlink(SlotFolder(1) + "/drw.bmp"));
}

TEST_F(GalleryTest, ASaveIntoAFolderThatIsNotThereShowsTheBoxAndStays) {
    fs::remove_all(SlotFolder(4));
    WriteFileBytes(SlotFolder(4), "a file where the slot's folder should be");
    Enter(smSave);
    MoveTo(4);
    ClickSlot(4);
    ASSERT_EQ(Boxes.Messages.size(), 1u);
    EXPECT_NE(Boxes.Messages[0].find("Impossible d'écrire dans"), std::string::npos);
    EXPECT_EQ(Form->Mode(), smSave);
    EXPECT_EQ(ReadFileBytes(SlotFolder(4)), "a file where the slot's folder should be");
    Cancel();
    EXPECT_EQ(Form->Mode(), smCompose);
}
