// A damaged or missing file behind each kind of input the program reads while it runs: each
// gives exactly one error box, leaves every saved drawing and the current drawing as they
// were, and the program goes on (the child can still place an object and see it).
#include "ui/UiFixture.h"

#include "ui/SaveSlot.h"

#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Printer.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

using namespace mz;
using namespace mz::test;
namespace fs = std::filesystem;

namespace {

constexpr TColor Red = 0x0000FF, Blue = 0xFF0000;

class FaultsTest : public UiTest {
  public:
    TfrmScenes& F() { return *Form; }
    // A click after a move there, as a hand on the mouse makes it.
    void Click(int x, int y) {
        Move(x, y);
        UiTest::Click(x, y);
    }
    void Click(const TRect& area) { Click(MiddleX(area), MiddleY(area)); }
    void Click(TPoint p) { Click(p.x, p.y); }

    // Both files of every slot, "-" for a missing one.
    std::string AllSlots() const {
        std::string all;
        for (int n = 1; n <= SlotCount; ++n)
            for (const std::string& path :
                 {Form->SlotPath(n), CompanionBitmapPath(Form->SlotPath(n))})
                all += (fs::exists(path) ? ReadFileBytes(path) : std::string("-")) + "|";
        return all;
    }

  protected:
    void SetUp() override {
        UiTest::SetUp();
        setenv("CUPS_SERVER", (Folder / "no-printer.sock").c_str(), 1); // never a real printer
        FOldPrinter = SetPrinter(nullptr);
        Start();
    }
    void TearDown() override {
        SetPrinter(std::move(FOldPrinter));
        unsetenv("CUPS_SERVER");
        UiTest::TearDown();
    }

  private:
    std::unique_ptr<TPrinter> FOldPrinter;
};

// A drawing of `scene` (1-based) in colour with its first object at (200, 150).
TDrawing SceneDrawing(const std::string& app, int scene) {
    TDrawing d = NewBlankDrawing();
    d.SceneIndex = scene - 1;
    d.PictureStyle = StoredStyle(psColour);
    d.Canvas->LoadFromFile(ScenePicturePath(app, scene - 1, psColour));
    TPlacedObject o;
    o.SceneIndex = scene - 1;
    o.PictureStyle = StoredStyle(psColour);
    o.Left = 200;
    o.Top = 150;
    o.Picture.LoadFromFile(ObjectPicturePath(app, scene - 1, 0, psColour));
    o.Outline.LoadFromFile(ObjectPicturePath(app, scene - 1, 0, psLineArt));
    o.Outline.Transparent = true;
    o.Width = o.Picture.Width();
    o.Height = o.Picture.Height();
    d.Objects->push_back(std::move(o));
    return d;
}

// What of the current drawing must survive a failure.
struct TDrawingState {
    int Scene, Style;
    std::vector<std::array<int, 4>> Objects; // scene, object, left, top
    Bitmap Canvas;
    bool operator==(const TDrawingState& o) const {
        return Scene == o.Scene && Style == o.Style && Objects == o.Objects &&
               Canvas.SamePixels(o.Canvas);
    }
};

TDrawingState StateOf(const TDrawing& d) {
    TDrawingState s{d.SceneIndex, d.PictureStyle, {}, *d.Canvas};
    for (const TPlacedObject& o : *d.Objects)
        s.Objects.push_back({o.SceneIndex, o.ObjectIndex, o.Left, o.Top});
    return s;
}

struct TFault {
    const char* what;
    std::function<void(FaultsTest&)> damage; // breaks a file, before the slots are read
    std::function<void(FaultsTest&)> reach;  // gets to the screen of the action (may box)
    std::function<void(FaultsTest&)> act;    // the action that meets the fault
    std::function<std::string(FaultsTest&)> message;
    std::function<void(FaultsTest&)> recover; // what the child does next, back to composing
    // The scene a failed scene release leaves in the drawing's header: it is set before the
    // picture is read (the undo snapshot taken first is the way back); -2 for none changed.
    int sceneAfter = -2;
};

// The gallery's load screen through the toolbar, slot n clicked, and its cancel button.
void EnterLoad(FaultsTest& t) {
    t.Press(LoadArea);
}
void LoadSlot(FaultsTest& t, int n) {
    const TRect& slot = GallerySlots[n - 1].Area;
    t.Move(slot);
    t.Release(slot);
}
void CancelLoad(FaultsTest& t) {
    t.Click(GalleryCancelArea);
}

const TFault Faults[] = {
    {"a damaged slot file",
     [](FaultsTest& t) {
         WriteFileBytes(t.F().SlotPath(2), "0\r\n1\r\n3 0 1 100 120 0\r\nzz\r\n");
     },
     EnterLoad, [](FaultsTest& t) { LoadSlot(t, 2); },
     [](FaultsTest& t) { return t.F().SlotPath(2); }, CancelLoad},
    {"a missing object picture while a slot loads",
     [](FaultsTest& t) {
         t.PrivateScene(2);
         fs::remove(t.ScenePath(2, "P1_clr.bmp"));
     },
     EnterLoad, [](FaultsTest& t) { LoadSlot(t, 3); },
     [](FaultsTest& t) { return "Impossible d'ouvrir le fichier " + t.ScenePath(2, "P1_clr.bmp"); },
     CancelLoad},
    {"a missing scene picture when the scene is set",
     [](FaultsTest& t) {
         t.PrivateScene(1);
         fs::remove(t.ScenePath(1, "S_clr.bmp"));
     },
     [](FaultsTest& t) { t.Click(SceneCellArea); }, // the scene in hand
     [](FaultsTest& t) { t.Click(InQuarter(TQuarter::TopLeft)); },
     [](FaultsTest& t) { return "Impossible d'ouvrir le fichier " + t.ScenePath(1, "S_clr.bmp"); },
     [](FaultsTest& t) { t.Release(TrashArea); }, // into the trash
     0},
    {"a damaged thumbnail library at a scene change",
     [](FaultsTest& t) {
         t.PrivateScene(2);
         WriteFileBytes(t.ScenePath(2, "thObjCol.dxg"), "MZPL\x01\0\0\0\xff\xff\xff\x7f broken");
     },
     [](FaultsTest&) {}, [](FaultsTest& t) { t.Press(NextSceneArea); }, // the next scene's arrow
     [](FaultsTest& t) { return t.ScenePath(2, "thObjCol.dxg"); },
     [](FaultsTest& t) { t.Click(NextSceneArea); }}, // on to scene 3, which is whole
    {"no print service for the printer", [](FaultsTest&) {},
     [](FaultsTest& t) {
         t.Click(PrintArea); // the toolbar's print button
         const TPictureItem& box = t.F().ToolLibrary().Find("printbox");
         const TPlacedPicture at = PrintBoxPicture(box.Width(), box.Height());
         t.Click(Offset(PrintOptions[0].Hit, at.X, at.Y)); // option 1
     },
     [](FaultsTest& t) {
         t.Press(PrintButtonArea);
         t.Release(PrintButtonArea);
     },
     [](FaultsTest&) { return MsgNoPrintService(); },
     [](FaultsTest& t) {
         if (t.F().Mode() == smPrint) t.Click(PrintCancelArea); // its cancel button
     }},
};

} // namespace

// A point of the picture that is not its see-through background (its pixel (0, 0)).
std::pair<int, int> OpaquePoint(const Bitmap& p) {
    for (int y = p.Height() / 2; y < p.Height(); ++y)
        for (int x = p.Width() / 4; x < p.Width(); ++x)
            if (p.Pixel(x, y) != p.Pixel(0, 0)) return {x, y};
    return {0, 0};
}

TEST_F(FaultsTest, EachDamagedInputIsReportedOnceAndLosesNothing) {
    // The drawings are made from the built tree, which no case damages.
    const std::string app = fs::path(BuiltResources()).parent_path().string();
    for (const TFault& f : Faults) {
        SCOPED_TRACE(f.what);
        // Saved drawings in slots 1 and 3 (scene 2's first object), a plain one in slot 4.
        SaveSlot(SceneDrawing(app, 1), Form->SlotPath(1), 1);
        SaveSlot(SceneDrawing(app, 2), Form->SlotPath(3), 3);
        TDrawing plain = NewBlankDrawing();
        plain.Canvas->Fill(Blue);
        SaveSlot(plain, Form->SlotPath(4), 4);
        f.damage(*this);

        // The current drawing: a red canvas of scene 5 with an object of scene 1 on it.
        TDrawing current = SceneDrawing(app, 1);
        current.SceneIndex = 4;
        current.Canvas->Fill(Red);
        Form->ReplaceDrawing(std::move(current));
        Form->EnterScreen(smCompose, Form->ReturnMode());
        Form->RedrawScreen(true);
        const std::string slots = AllSlots();
        const TDrawingState before = StateOf(Form->Document().Drawing);

        Guarded([&] { f.reach(*this); });
        Boxes.Messages.clear();
        Guarded([&] { f.act(*this); });
        ASSERT_EQ(Boxes.Messages.size(), 1u);
        EXPECT_NE(Boxes.Messages[0].find(f.message(*this)), std::string::npos) << Boxes.Messages[0];
        const TDrawingState after = StateOf(Form->Document().Drawing);
        EXPECT_EQ(after.Scene, f.sceneAfter == -2 ? before.Scene : f.sceneAfter);
        EXPECT_EQ(after.Style, before.Style);
        EXPECT_EQ(after.Objects, before.Objects);
        EXPECT_TRUE(after.Canvas.SamePixels(before.Canvas));
        EXPECT_EQ(AllSlots(), slots);

        // Still usable: back to composing, an object taken and placed shows on the screen.
        Boxes.Messages.clear();
        Guarded([&] { f.recover(*this); });
        EXPECT_EQ(Form->Mode(), smCompose);
        Guarded([&] {
            Click(ObjectCellArea);
            Click(DrawingMiddle());
        });
        EXPECT_TRUE(Boxes.Messages.empty()) << Boxes.Messages.front();
        ASSERT_EQ(Form->Document().Drawing.Objects->size(), before.Objects.size() + 1);
        const TPlacedObject& placed = Form->Document().Drawing.Objects->back();
        const auto [x, y] = OpaquePoint(placed.Picture);
        EXPECT_EQ(At(placed.Left + x, placed.Top + y), placed.Picture.Pixel(x, y));
        EXPECT_EQ(AllSlots(), slots);
    }
}
