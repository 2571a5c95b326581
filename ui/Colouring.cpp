// The colouring screen: choosing a palette colour and filling regions. Everything happens at
// the release, whichever button it is.
#include "ui/Scenes.h"

#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Error.h"
#include "ui/SoundCues.h"

namespace mz {

// The swatch colours are this screen's constants, not read from the picture; the picture only
// tells the borders and gaps (black) from the swatches.
static_assert(PaletteSwatches.size() == SpokenColourCount, "every colour has its spoken name");

void TfrmScenes::ChooseSwatch(size_t swatch) {
    FCurrentColour = static_cast<int>(PaletteSwatches[swatch].Colour);
    CueColourChosen(static_cast<int>(swatch));
}

// The swatch whose area holds the point, and whose picture shows there (a point outside the
// picture counts as black: it shows no swatch). Nothing is redrawn: the choice shows nowhere.
void TfrmScenes::ChooseColour(const TPictureItem& palette, int x, int y) {
    for (size_t i = 0; i < PaletteSwatches.size(); ++i) {
        if (!PaletteSwatches[i].Area.Contains(x, y)) continue;
        if (palette.Picture.PixelOr(x - PalettePicture.X, y - PalettePicture.Y, clBlack) != clBlack)
            ChooseSwatch(i);
        return;
    }
}

bool TfrmScenes::ChooseNearColour(int x, int y) {
    for (size_t i = 0; i < PaletteSwatches.size(); ++i)
        if (AidedSwatchArea(i).Contains(x, y)) {
            ChooseSwatch(i);
            RedrawScreen(true);
            return true;
        }
    return false;
}

void TfrmScenes::FillRegionAt(int x, int y) {
    if (FCurrentColour == -1) { // no colour chosen yet
        PlayEffect(TSoundEffect::seNothing);
        return;
    }
    // The region is told by what the child sees at the point: an object's pixel where one
    // shows, the canvas elsewhere.
    const TColor shown = MainDraw.Pixel(x, y);
    if (shown == clBlack) { // outlines are never filled
        PlayEffect(TSoundEffect::seNothing);
        return;
    }

    FillAt(FAppDir, Doc.Drawing, x, y, FCurrentColour, shown, [&] { TakeUndoSnapshot(); });
    RedrawScreen(true);
    // A region that already has the colour looks the same after: nothing happened for the child.
    PlayEffect(shown == static_cast<TColor>(FCurrentColour) ? TSoundEffect::seNothing
                                                            : TSoundEffect::seFill);
}

void TfrmScenes::ColourMouseUp(TMouseButton /*button: all act alike*/, int x, int y) {
    const TPictureItem& palette = ToolImages.Find(PalettePicture.Name);
    // The palette region comes first: whatever its width, a point in it is never taken for
    // the trash or the "Scene" button.
    if (FAids && ChooseNearColour(x, y)) return;
    if (PaletteRegion(palette.Width()).Contains(x, y)) {
        ChooseColour(palette, x, y);
    } else if (DrawingHitArea.Contains(x, y)) {
        FillRegionAt(x, y);
    } else if (Buttons().Trash.Contains(x, y)) {
        TrashClick();
    } else if (Buttons().SceneButton.Contains(x, y)) {
        FMode = smCompose;
        RedrawScreen(true);
    }
}

} // namespace mz
