// The redraw keeps the interface composed and recomposes only what a drag changed; what it
// shows must stay exactly what painting the whole screen from scratch shows. The painting from
// scratch is kept here, step by step with the surface's own operations, and every frame of a
// scripted session and of a random one is compared with it pixel for pixel.
#include "ui/RandomSession.h"

#include "document/Regions.h"

#include <cstdlib>
#include <utility>

using namespace mz;
using namespace mz::test;

namespace {

// ---- the screens painted from scratch ------------------------------------------------------

void Tool(TSurfaceControl& s, const TfrmScenes& f, const std::string& name, int x, int y) {
    s.DrawItem(f.ToolLibrary().Find(name), x, y);
}

void WhiteStart(TSurfaceControl& s) {
    s.SetBrushColor(clWhite);
    s.Fill(clWhite);
}

void Compose(TSurfaceControl& s, const TDrawing& d) {
    s.ClearClip();
    s.SetClipRects({{0, 0, DrawingWidth, DrawingHeight}});
    s.Fill(clWhite);
    s.Draw(0, 0, *d.Canvas);
    for (const TPlacedObject& o : *d.Objects) {
        Bitmap picture = o.Picture; // its pixels shared, its own see-through switches
        picture.TransparentMode = TTransparentMode::Auto;
        picture.Transparent = true;
        s.Draw(o.Left, o.Top, picture);
    }
    s.ClearClip();
}

void Cell(TSurfaceControl& s, const TPictureLibrary& library, int index, int left, int top) {
    const TPictureItem& item = library.Item(index);
    s.DrawItem(item, left + (101 - item.Width()) / 2, top + (76 - item.Height()) / 2);
    s.FrameRect({left - 1, top - 1, left + 101, top + 76});
}

void BottomButtons(TSurfaceControl& s, const TfrmScenes& f) {
    Tool(s, f, f.Document().Undo.Available() ? "annule_a" : "annule", 490, 501);
    Tool(s, f, f.State().TrashClicks % 2 != 0 ? "poubelle_verte_a" : "poubelle_verte", 560, 501);
    Tool(s, f, "Quitter", 651, 0);
    Tool(s, f, "sauve", 651, 60);
    Tool(s, f, "charge", 651, 120);
    Tool(s, f, "imprime", 651, 200);
}

void ComposeInterface(TSurfaceControl& s, const TfrmScenes& f) {
    Tool(s, f, "interf", 0, 0);
    Tool(s, f, "logo-kt", 651, 340);
    const bool colour = f.PictureStyle() == psColour;
    Cell(s, f.SceneLibrary(colour ? psColour : psLineArt), f.SceneIndex(), 50, 500);
    Cell(s, f.ObjectLibrary(colour ? psColour : psLineArt), f.ObjectIndex(), 220, 500);
    Tool(s, f, "fleche_gauche", 20, 520);
    Tool(s, f, "fleche_droite", 150, 520);
    Tool(s, f, "fleche_gauche", 190, 520);
    Tool(s, f, "fleche_droite", 320, 520);
    Tool(s, f, "couleur_nb", 400, 501);
    BottomButtons(s, f);
    Tool(s, f, "coloriage", 651, 260);
}

// The composition, colouring and about screens as a whole repaint draws them.
void PaintFromScratch(TSurfaceControl& s, const TfrmScenes& f) {
    WhiteStart(s);
    switch (f.Mode()) {
    case smCompose:
        if (f.State().Hand.Selected() == -1) Compose(s, f.Document().Drawing);
        ComposeInterface(s, f);
        if (f.State().Hand.Selected() != -1) Compose(s, f.Document().Drawing);
        break;
    case smColour:
        Compose(s, f.Document().Drawing);
        Tool(s, f, "interf", 0, 0);
        Tool(s, f, "logo-kt", 651, 340);
        Tool(s, f, "palette_coloriage", 30, 496);
        BottomButtons(s, f);
        Tool(s, f, "Scene", 651, 260);
        break;
    case smAbout: {
        ComposeInterface(s, f);
        const TPictureItem& about = f.ToolLibrary().Find("about");
        s.DrawItem(about, 320 - about.Width() / 2, 240 - about.Height() / 2);
        break;
    }
    default:
        break;
    }
}

class RedrawSameFrames : public UiTest {
  protected:
    // Whether the last thing shown is a redraw of one of the kept screens (not a tooltip drawn
    // over it, nor anything in hand: a press on the scene cell with an object in hand leaves the
    // object's picture where the last move drew it).
    bool ShowsARedraw() const {
        const TScreenMode mode = Form->Mode();
        return (mode == smCompose || mode == smColour || mode == smAbout) &&
               !Form->State().TooltipsOn && !Form->Carrying();
    }
    // The surface against the screen painted from scratch; the first differing pixel.
    void ExpectSameFrame(const std::string& when) {
        if (!ShowsARedraw()) return;
        ++Compared;
        PaintFromScratch(Reference, *Form);
        const Bitmap& shown = Form->Surface().Surface();
        if (shown.SamePixels(Reference.Surface())) return;
        for (int y = 0; y < SurfaceHeight; ++y)
            for (int x = 0; x < SurfaceWidth; ++x)
                if (shown.Pixel(x, y) != Reference.Surface().Pixel(x, y)) {
                    ADD_FAILURE() << when << ": pixel (" << x << ", " << y << ") is " << std::hex
                                  << shown.Pixel(x, y) << " instead of "
                                  << Reference.Surface().Pixel(x, y);
                    return;
                }
    }
    // Presses on a visible pixel of the topmost object `index`, found from its picture.
    bool PressOnObject(int index) {
        const TPlacedObject& o = (*Form->Document().Drawing.Objects)[static_cast<size_t>(index)];
        for (int y = 0; y < o.Height; ++y)
            for (int x = 0; x < o.Width; ++x)
                if (o.Left + x >= 0 && o.Top + y >= 0 && o.Left + x < DrawingWidth &&
                    o.Top + y < DrawingHeight &&
                    ObjectAt(Form->Document().Drawing, o.Left + x, o.Top + y) == index) {
                    GrabX = o.Left + x;
                    GrabY = o.Top + y;
                    Press(GrabX, GrabY);
                    return Form->State().Hand.Selected() == index;
                }
        return false;
    }
    // Places the selector's object at (x, y).
    void Place(TPoint at) {
        Press(ObjectCellArea);
        Move(at);
        Release(at);
        ExpectSameFrame("placed at " + std::to_string(at.x) + ", " + std::to_string(at.y));
    }

    TSurfaceControl Reference;
    int Compared = 0;
    int GrabX = 0, GrabY = 0;
};

} // namespace

TEST_F(RedrawSameFrames, DragsAcrossObjectsEdgesAndTheTrashShowWhatARepaintShows) {
    Start();
    Form->FormPaint(); // the window's first expose
    ExpectSameFrame("start");
    // Three objects overlapping around the middle of the drawing.
    const TPoint middle = DrawingMiddle();
    Place({middle.x - 20, middle.y - 20});
    Press(NextObjectArea); // next object
    Place(middle);
    Press(NextObjectArea);
    Place({middle.x - 40, middle.y + 20});
    ASSERT_EQ(Form->Document().Drawing.Objects->size(), 3u);
    Press(SceneCellArea); // a scene onto the canvas
    Release(middle);
    ExpectSameFrame("scene set");

    // The bottom object dragged under the two others, off every edge, over the interface
    // and over the trash (which arms it and back), then put down.
    ASSERT_TRUE(PressOnObject(0));
    ExpectSameFrame("picked up");
    const TRect d = DrawingArea;
    const TPoint corner{FirstX(d), FirstY(d)}, trash = MiddleOf(TrashArea);
    const TPoint path[] = {
        {corner.x + 5, corner.y},
        {corner.x + 12, corner.y + 7}, // along the top-left corner
        InQuarter(TQuarter::TopLeft),
        {corner.x - d.Width() / 3, corner.y - d.Height() / 3}, // far past it
        {corner.x - 20, corner.y - 30},
        {MiddleX(d), corner.y + 40},
        middle,
        {d.Right, d.Bottom}, // the drawing's far corner, on the interface
        MiddleOf(AboutArea),
        {LastX(AboutArea), LastY(AboutArea)}, // the screen's far corner
        trash,
        {trash.x + 5, trash.y + 5},
        InQuarter(TQuarter::BottomRight),
        middle,
        {middle.x + 1, middle.y}, // a one-pixel step
    };
    for (const TPoint p : path) {
        Move(p);
        ExpectSameFrame("drag to " + std::to_string(p.x) + ", " + std::to_string(p.y));
    }
    Release(middle.x + 1, middle.y);
    ExpectSameFrame("put down");

    // The top object too, and a move that changes nothing.
    ASSERT_TRUE(PressOnObject(2));
    for (int step = 0; step < 12; ++step) {
        Move(GrabX + step * 13 - 40, GrabY + step * 7 - 30);
        ExpectSameFrame("second drag, step " + std::to_string(step));
    }
    Move(GrabX + 104, GrabY + 47);
    ExpectSameFrame("no change");
    Release(GrabX + 104, GrabY + 47);

    // Style, colouring, about and back: every screen and look after a drag.
    Press(StyleArea);
    ExpectSameFrame("style switched");
    Release(ColouringArea);
    ExpectSameFrame("colouring");
    Release(AboutArea);
    ExpectSameFrame("about");
    Release(middle);
    ExpectSameFrame("about left");
    EXPECT_GE(Compared, 30);
}

TEST_F(RedrawSameFrames, ARandomSessionShowsWhatARepaintShowsAfterEveryEvent) {
    setenv("CUPS_SERVER", (Folder / "no-printer.sock").c_str(), 1); // never a real printer
    Start();
    Form->FormPaint();
    const TPictureItem& box = Form->ToolLibrary().Find(PrintBoxPictureName);
    TRandomSession session(20261216, PrintBoxPicture(box.Width(), box.Height()));
    for (int i = 0; i < 6000; ++i) {
        const TRandomEvent e = session.Next();
        // The toolbar above the colouring button is left out: quitting, and the gallery and
        // print screens, which are not these.
        if (e.X > DrawingWidth && e.Y < ColouringArea.Top) continue;
        Guarded([&] { TRandomSession::Send(*Form, e); });
        ExpectSameFrame("event " + std::to_string(i) + " at (" + std::to_string(e.X) + ", " +
                        std::to_string(e.Y) + ")");
        if (HasFailure()) break;
    }
    EXPECT_GT(Compared, 1000);
}
