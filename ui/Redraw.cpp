// The screens. Every redraw shows the whole current screen as if painted from scratch; the
// composition, colouring and about screens get there by keeping their interface pictures
// composed once (made again when what they show changes) and, while an object is dragged,
// by composing again only where the object was and is.
#include "ui/Scenes.h"

#include "document/Undo.h"
#include "platform/Error.h"

#include <algorithm>
#include <utility>

namespace mz {

void TfrmScenes::DrawTool(const std::string& name, int x, int y) {
    // Read-only: looking a picture up must not count as a change of the library.
    DrawToolItem(std::as_const(ToolImages).Find(name), x, y);
}

void TfrmScenes::DrawToolItem(const TPictureItem& picture, int x, int y) {
    MainDraw.DrawItem(picture, x, y);
    if (FOnToolDrawn) FOnToolDrawn(picture, {x, y, x + picture.Width(), y + picture.Height()});
}

void TfrmScenes::StretchToolItem(const TPictureItem& picture, const TRect& where) {
    MainDraw.StretchDrawItem(picture, where);
    if (FOnToolDrawn) FOnToolDrawn(picture, where);
}

void TfrmScenes::WhiteStart() {
    MainDraw.SetBrushColor(clWhite);
    MainDraw.ReleaseCanvas();
    MainDraw.Fill(clWhite);
}

void TfrmScenes::DrawUndoButton(const TInterfaceView& view) {
    DrawTool(view.UndoAvailable ? UndoLitPicture : UndoPicture);
}

void TfrmScenes::DrawTrash(const TInterfaceView& view) {
    DrawTool(view.TrashArmed ? TrashArmedPicture : TrashPicture);
}

void TfrmScenes::DrawColumnButtons() {
    DrawTool(QuitPicture);
    DrawTool(SavePicture);
    DrawTool(LoadPicture);
    DrawTool(PrintPicture);
}

void TfrmScenes::DrawSelectorCell(int index, const TPictureLibrary& library,
                                  TSurfaceControl& control, int left, int top) {
    const TPictureItem& item = library.Item(index);
    // Centred with division toward zero: a picture wider than the cell starts left of it.
    control.DrawItem(item, left + (SelectorCellWidth - item.Width()) / 2,
                     top + (SelectorCellHeight - item.Height()) / 2);
    control.FrameRect(CellFrame({left, top}));
    control.ReleaseCanvas();
}

void TfrmScenes::DrawSelectors(const TInterfaceView& view) {
    const bool colour = view.ColourLook;
    DrawSelectorCell(view.SceneIndex, colour ? ScnColImages : ScnBinImages, MainDraw,
                     SceneCell.Left, SceneCell.Top);
    DrawSelectorCell(view.ObjectIndex, colour ? ObjColImages : ObjBinImages, MainDraw,
                     ObjectCell.Left, ObjectCell.Top);
    DrawTool(PreviousScenePicture);
    DrawTool(NextScenePicture);
    DrawTool(PreviousObjectPicture);
    DrawTool(NextObjectPicture);
}

void TfrmScenes::DrawAidOutline(const TRect& r) {
    const TColor brush = MainDraw.BrushColor();
    const TBrushStyle style = MainDraw.BrushStyle();
    // Edged in black on both sides, so it shows on every ground and against every frame.
    for (int k = 1; k <= AidOutlineWidth + 2; ++k) {
        const bool edge = k == 1 || k == AidOutlineWidth + 2;
        MainDraw.SetBrushColor(edge ? clBlack : AidOutlineColour);
        MainDraw.FrameRect({r.Left - k, r.Top - k, r.Right + k, r.Bottom + k});
    }
    MainDraw.SetBrushColor(brush);
    MainDraw.SetBrushStyle(style);
    MainDraw.ReleaseCanvas();
}

int TfrmScenes::MarkedSwatch() const {
    if (!FAids) return -1;
    for (size_t i = 0; i < PaletteSwatches.size(); ++i)
        if (static_cast<int>(PaletteSwatches[i].Colour) == FCurrentColour)
            return static_cast<int>(i);
    return -1;
}

void TfrmScenes::DrawPalette(const TInterfaceView& view) {
    DrawTool(PalettePicture);
    if (view.MarkedSwatch >= 0) {
        const TPictureItem& mark = std::as_const(ToolImages).Find(ChosenColourMarkName);
        const TRect& a = PaletteSwatches[static_cast<size_t>(view.MarkedSwatch)].Area;
        DrawToolItem(mark, (a.Left + a.Right - mark.Width()) / 2,
                     (a.Top + a.Bottom - mark.Height()) / 2);
    }
}

// The frame, selectors and buttons of the composition screen, which the about and gallery
// screens show too.
void TfrmScenes::DrawComposeInterface(const TInterfaceView& view) {
    DrawTool(FramePicture);
    DrawTool(LogoPicture);
    DrawSelectors(view);
    DrawTool(StylePicture);
    DrawUndoButton(view);
    DrawTrash(view);
    DrawColumnButtons();
    DrawTool(ColouringPicture);
}

void TfrmScenes::DrawColourInterface(const TInterfaceView& view) {
    DrawTool(FramePicture);
    DrawTool(LogoPicture);
    DrawPalette(view);
    DrawUndoButton(view);
    DrawTrash(view);
    DrawColumnButtons();
    DrawTool(ScenePicture);
}

void TfrmScenes::DrawAboutPicture() {
    const TPictureItem& about = std::as_const(ToolImages).Find(AboutPictureName);
    const TPlacedPicture placed = AboutPicture(about.Width(), about.Height());
    DrawToolItem(about, placed.X, placed.Y);
}

void TfrmScenes::DrawInterfaceOf(const TInterfaceView& view) {
    if (view.Screen == smColour) {
        DrawColourInterface(view);
        return;
    }
    DrawComposeInterface(view);
    if (view.Screen == smAbout) DrawAboutPicture();
}

TInterfaceView TfrmScenes::InterfaceView() const {
    TInterfaceView view;
    view.Screen = FMode;
    // The gallery offers no undo, whatever is available.
    view.UndoAvailable = Doc.Undo.Available() && FMode != smSave && FMode != smLoad;
    view.TrashArmed = Screen.TrashArmed();
    if (FMode == smColour) view.MarkedSwatch = MarkedSwatch();
    if (FMode != smColour) { // the colouring screen shows no selector
        view.ColourLook = FPictureStyle == psColour;
        view.SceneIndex = FSceneIndex;
        view.ObjectIndex = FObjectIndex;
    }
    return view;
}

TLayerKey TfrmScenes::CurrentLayerKey() const {
    return {InterfaceView(),
            {ToolImages.Generation(), ObjBinImages.Generation(), ObjColImages.Generation(),
             ScnBinImages.Generation(), ScnColImages.Generation()}};
}

namespace {
// The kept composition needs the drawing as the compositor always finds it in these screens:
// an opaque 640x480 canvas.
bool ComposableDrawing(const TDrawing& d) {
    return d.Canvas && d.Objects && d.Canvas->Width() == DrawingWidth &&
           d.Canvas->Height() == DrawingHeight && !d.Canvas->Transparent;
}

TFrameStamp StampFrame(TScreenMode screen, const TDrawing& d, int selected) {
    TFrameStamp stamp;
    stamp.Screen = screen;
    stamp.Selected = selected;
    if (d.Canvas) stamp.Canvas = d.Canvas->Pixels().data();
    if (d.Objects)
        for (const TPlacedObject& o : *d.Objects)
            stamp.Objects.push_back(StampOf(o));
    return stamp;
}

// Whether the last frame differs from what `now` describes only by the place of the
// selected object, with the same pixels.
bool OnlySelectedMovedSince(const TFrameStamp& last, const TFrameStamp& now) {
    if (last.Screen != now.Screen || last.Selected != now.Selected || last.Canvas != now.Canvas ||
        last.Objects.size() != now.Objects.size())
        return false;
    const auto selected = static_cast<size_t>(now.Selected);
    if (now.Selected < 0 || selected >= now.Objects.size()) return false;
    for (size_t i = 0; i < now.Objects.size(); ++i) {
        if (i == selected) continue;
        if (!(last.Objects[i] == now.Objects[i])) return false;
    }
    const TObjectStamp &a = last.Objects[selected], &b = now.Objects[selected];
    return a.Pixels == b.Pixels && a.Width == b.Width && a.Height == b.Height;
}
} // namespace

bool TfrmScenes::ComposedRedraw(bool flip, bool onlySelectedMoved) {
    const bool withDrawing = FMode == smCompose || FMode == smColour;
    if (!withDrawing && FMode != smAbout) return false;
    // A composition that failed half-way leaves its clip list attached, which confines the
    // next redraw: that one takes the long way.
    if (!MainDraw.ClipRects().empty()) return false;
    if (withDrawing && !ComposableDrawing(Doc.Drawing)) return false;
    const TLayerKey key = CurrentLayerKey();
    TFrameStamp now = StampFrame(FMode, Doc.Drawing, Screen.Hand.Selected());
    const std::uint64_t changesBefore = MainDraw.Changes(); // what was drawn since last frame
    Bitmap& screen = MainDraw.Surface();
    const TRect whole{0, 0, SurfaceWidth, SurfaceHeight};

    // A drag: the frame shown differs only where the object was and where it is now.
    const std::optional<TFrameStamp> last = std::exchange(FRedraw.LastFrame, std::nullopt);
    if (onlySelectedMoved && flip && FMode == smCompose && FRedraw.Layer.Holds(key) && last &&
        last->SurfaceChanges == changesBefore && OnlySelectedMovedSince(*last, now)) {
        const auto selected = static_cast<size_t>(Screen.Hand.Selected());
        const TRect before = RectOf(last->Objects[selected]), after = RectOf(now.Objects[selected]);
        const TRect changed{std::max(std::min(before.Left, after.Left), 0),
                            std::max(std::min(before.Top, after.Top), 0),
                            std::min(std::max(before.Right, after.Right), SurfaceWidth),
                            std::min(std::max(before.Bottom, after.Bottom), SurfaceHeight)};
        ComposeScreenRegion(screen, FRedraw.Layer, Doc.Drawing, changed, false);
        now.SurfaceChanges = MainDraw.Changes();
        FRedraw.LastFrame = std::move(now);
        MainDraw.FlipRects({changed});
        return true;
    }

    MainDraw.SetBrushColor(clWhite); // the white start's brush, which the selector frames use
    if (!FRedraw.Layer.Holds(key)) {
        try {
            std::fill(screen.Pixels().begin(), screen.Pixels().end(), TInterfaceLayer::SeeThrough);
            DrawInterfaceOf(key.View);
            FRedraw.Layer.Take(MainDraw.Surface(), key);
        } catch (const EPlatformError&) {
            // A missing picture: the long way stops at it as it always did.
            FRedraw.Layer.Forget();
            return false;
        }
    }
    if (withDrawing) {
        // The interface covers the drawing, except over an object picked up on the
        // composition screen.
        const bool interfaceOnTop = FMode == smColour || Screen.Hand.Selected() == -1;
        ComposeScreenRegion(screen, FRedraw.Layer, Doc.Drawing, whole, interfaceOnTop);
    } else {
        std::copy(FRedraw.Layer.OverWhite().Pixels().begin(),
                  FRedraw.Layer.OverWhite().Pixels().end(), screen.Pixels().begin());
    }
    if (flip) {
        now.SurfaceChanges = MainDraw.Changes();
        FRedraw.LastFrame = std::move(now);
        MainDraw.FlipRects({whole}); // what differs from the frame shown, the quicker way
    }
    return true;
}

void TfrmScenes::DrawAboutScreen() {
    WhiteStart();
    DrawInterfaceOf(InterfaceView());
}

void TfrmScenes::RedrawScreen(bool flip) {
    const bool onlySelectedMoved = std::exchange(FRedraw.OnlySelectedMoved, false);
    if (ComposedRedraw(flip, onlySelectedMoved)) return;
    FRedraw.LastFrame.reset();
    // The screens drawn step by step, and the composition screens whenever their drawing is
    // not in the kept composition's shape.
    switch (FMode) {
    case smCompose:
        WhiteStart();
        if (Screen.Hand.Selected() == -1) RenderDrawing(Doc.Drawing, false, rsColoured);
        DrawComposeInterface(InterfaceView());
        // A picked-up object is drawn over the interface while it moves.
        if (Screen.Hand.Selected() != -1) RenderDrawing(Doc.Drawing, false, rsColoured);
        break;
    case smColour:
        WhiteStart();
        RenderDrawing(Doc.Drawing, false, rsColoured);
        DrawColourInterface(InterfaceView());
        break;
    case smPrint:
        DrawPrintScreen();
        break;
    case smSave:
    case smLoad:
        DrawGalleryScreen();
        break;
    case smAbout:
        DrawAboutScreen();
        break;
    default: // -1, 8 and unknown values draw nothing
        break;
    }
    if (flip) MainDraw.Flip();
}

void TfrmScenes::RedrawAfresh(bool flip) {
    FRedraw.Reset();
    RedrawScreen(flip);
}

// The window asks for its pixels again (exposed): a redraw alone would send only what changed.
void TfrmScenes::FormPaint() {
    MainDraw.ShowWholeNext();
    RedrawScreen(true);
}

} // namespace mz
