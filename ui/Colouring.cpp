// The colouring screen: choosing a palette colour and filling regions. Everything happens at
// the release, whichever button it is.
#include "ui/Scenes.h"

#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Error.h"
#include "ui/SoundCues.h"

namespace mz {

namespace {

// The swatch colours are this screen's constants, not read from the picture; the picture only
// tells the borders and gaps (black) from the swatches.
static_assert(PaletteSwatches.size() == SpokenColourCount, "every colour has its spoken name");

void ChooseColour(TfrmScenes& f, const TPictureItem& palette, int x, int y) {
    for (size_t i = 0; i < PaletteSwatches.size(); ++i) {
        const TSwatch& swatch = PaletteSwatches[i];
        if (!swatch.Area.Contains(x, y)) continue;
        // A point outside the picture counts as black: it shows no swatch.
        if (palette.Picture.PixelOr(x - PalettePicture.X, y - PalettePicture.Y, clBlack) !=
            clBlack) {
            f.FCurrentColour = static_cast<int>(swatch.Colour);
            CueColourChosen(static_cast<int>(i));
        }
        return;
    }
}

void Fill(TfrmScenes& f, int x, int y) {
    if (f.FCurrentColour == -1) { // no colour chosen yet
        PlayEffect(TSoundEffect::seNothing);
        return;
    }
    // The region is told by what the child sees at the point: an object's pixel where one
    // shows, the canvas elsewhere.
    const TColor shown = f.MainDraw.Pixel(x, y);
    if (shown == clBlack) { // outlines are never filled
        PlayEffect(TSoundEffect::seNothing);
        return;
    }

    TFillMark mark;
    mark.ObjectIndex = ObjectAt(f.Doc.Drawing, x, y);
    if (mark.ObjectIndex != -1) {
        mark.LocalX = x - ObjLeft(f.Doc.Drawing, mark.ObjectIndex);
        mark.LocalY = y - ObjTop(f.Doc.Drawing, mark.ObjectIndex);
    }
    mark.ScreenX = x;
    mark.ScreenY = y;
    mark.Colour = f.FCurrentColour;
    mark.TargetColour = static_cast<std::int32_t>(shown);

    // A fill that needs a new mark where the drawing has no room left for one is refused
    // before anything changes, so the drawing always stays one the program can read back.
    const int j = mark.ObjectIndex == -1 ? -1 : FindFillMark(f.Doc.Drawing, x, y);
    if (mark.ObjectIndex != -1 && j == -1 &&
        !HasRoomForFillMark(f.Doc.Drawing, static_cast<size_t>(mark.ObjectIndex)))
        Fail(MsgNoMoreFills(MaxFillMarksPerObject, MaxFillMarksPerDrawing));
    f.TakeUndoSnapshot();
    if (mark.ObjectIndex == -1) {
        // The canvas keeps no record of its fills: they live in its pixels.
        f.Doc.Drawing.Canvas->BrushColor = static_cast<TColor>(mark.Colour);
        f.Doc.Drawing.Canvas->FloodFill(x, y, shown);
    } else {
        TPlacedObject& object = (*f.Doc.Drawing.Objects)[static_cast<size_t>(mark.ObjectIndex)];
        // The region of the first mark is recoloured in place, so clicking one region again
        // and again leaves one mark; any other region gets a mark of its own.
        if (j == -1)
            object.Fills.push_back(mark);
        else
            object.Fills[static_cast<size_t>(j)].Colour = f.FCurrentColour;
        RepaintObject(f.FAppDir, object, StyleFromFile(object.PictureStyle));
    }
    f.RedrawScreen(true);
    // A region that already has the colour looks the same after: nothing happened for the child.
    PlayEffect(shown == static_cast<TColor>(mark.Colour) ? TSoundEffect::seNothing
                                                         : TSoundEffect::seFill);
}

} // namespace

void TfrmScenes::ColourMouseUp(TMouseButton /*button: all act alike*/, int x, int y) {
    const TPictureItem& palette = ToolImages.Find(PalettePicture.Name);
    // The palette region comes first: whatever its width, a point in it is never taken for
    // the trash or the "Scene" button.
    if (PaletteRegion(palette.Width()).Contains(x, y)) {
        ChooseColour(*this, palette, x, y); // nothing is redrawn: the choice shows nowhere
    } else if (DrawingHitArea.Contains(x, y)) {
        Fill(*this, x, y);
    } else if (TrashArea.Contains(x, y)) {
        TrashClick();
    } else if (SceneButtonArea.Contains(x, y)) {
        FMode = smCompose;
        RedrawScreen(true);
    }
}

} // namespace mz
