// Where everything lies on the screens: the pictures of "tools.dxg" and the corner each is drawn
// at, the rectangles in which the pointer is tested, the palette swatches, the selector cells,
// the gallery slots and the print options. Data only, in one place: the screens draw and
// hit-test from it, and the artwork tool checks the interface pictures against it.
#pragma once

#include "document/Drawing.h" // DrawingWidth, DrawingHeight
#include "platform/Bitmap.h"  // TRect, TColor
#include "platform/SurfaceSize.h"

#include <array>
#include <limits>

namespace mz {

// ---- hit areas --------------------------------------------------------------------------------
// A hit area is the rectangle of pixels in which the pointer counts (TRect::Contains). Most are
// given as strict comparisons, left < x < right and top < y < bottom, so that a point on the
// edge of a picture belongs to nothing; those of the gallery and of the print box's two buttons
// include their bounds.
constexpr TRect StrictArea(int left, int right, int top, int bottom) {
    return {left + 1, top + 1, right, bottom};
}
constexpr TRect InclusiveArea(int left, int right, int top, int bottom) {
    return {left, top, right + 1, bottom + 1};
}
constexpr TRect Offset(const TRect& r, int dx, int dy) {
    return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

// The bounds of an area open on one side.
constexpr int NoLeft = std::numeric_limits<int>::min(), NoTop = NoLeft;
constexpr int NoBottom = std::numeric_limits<int>::max();

// The drawing as it is shown and composed.
constexpr TRect DrawingArea{0, 0, DrawingWidth, DrawingHeight};
// The drawing area as the pointer meets it: open to the left and to the top, where a pointer
// held past the window's edge still is.
constexpr TRect DrawingHitArea{NoLeft, NoTop, DrawingWidth, DrawingHeight};

// The toolbar, answered on the composition and colouring screens.
constexpr TRect QuitArea = StrictArea(647, 792, 7, 54);
constexpr TRect SaveArea = StrictArea(650, 771, 61, 117);
constexpr TRect LoadArea = StrictArea(650, 771, 122, 176);
constexpr TRect PrintArea = StrictArea(650, 755, 200, 259);
// The "coloriage" button; on the colouring screen only its tooltip answers there.
constexpr TRect ColouringArea = StrictArea(650, 800, 260, 317);
// The "Scene" button of the colouring screen, smaller than the tooltip's area.
constexpr TRect SceneButtonArea = StrictArea(650, 755, 260, 310);
constexpr TRect AboutArea = StrictArea(651, 800, 340, 600);
constexpr TRect UndoArea = StrictArea(492, 544, 501, 580);
constexpr TRect TrashArea = StrictArea(566, 613, 501, 580);
// The style button; its tooltip answers on the colouring screen too, where it is not drawn.
constexpr TRect StyleArea = StrictArea(400, 441, 501, 580);

// The selectors of the composition screen.
constexpr TRect SceneCellArea = StrictArea(50, 150, 500, 575);
constexpr TRect PreviousSceneArea = StrictArea(22, 46, 523, 555);
constexpr TRect NextSceneArea = StrictArea(153, 177, 523, 555);
constexpr TRect ObjectCellArea = StrictArea(220, 320, 500, 575);
constexpr TRect PreviousObjectArea = StrictArea(192, 215, 523, 555);
constexpr TRect NextObjectArea = StrictArea(324, 348, 523, 555);

// ---- the interface pictures -------------------------------------------------------------------

// A picture of "tools.dxg" and the corner at which the screens draw it.
struct TPlacedPicture {
    const char* Name;
    int X, Y;
};

// Under everything: the frame of the screen, see-through over the drawing area.
constexpr TPlacedPicture FramePicture{"interf", 0, 0};
// The toolbar column.
constexpr TPlacedPicture QuitPicture{"Quitter", 651, 0};
constexpr TPlacedPicture SavePicture{"sauve", 651, 60};
constexpr TPlacedPicture LoadPicture{"charge", 651, 120};
constexpr TPlacedPicture PrintPicture{"imprime", 651, 200};
constexpr TPlacedPicture ColouringPicture{"coloriage", 651, 260}; // composition and gallery
constexpr TPlacedPicture ScenePicture{"Scene", 651, 260};         // colouring screen
constexpr TPlacedPicture LogoPicture{"logo-kt", 651, 340};
// The bottom bar.
constexpr TPlacedPicture StylePicture{"couleur_nb", 400, 501};
constexpr TPlacedPicture UndoPicture{"annule", 490, 501};
constexpr TPlacedPicture UndoLitPicture{"annule_a", 490, 501}; // something to undo
constexpr TPlacedPicture TrashPicture{"poubelle_verte", 560, 501};
constexpr TPlacedPicture TrashArmedPicture{"poubelle_verte_a", 560, 501}; // one click to clear
constexpr TPlacedPicture PreviousScenePicture{"fleche_gauche", 20, 520};
constexpr TPlacedPicture NextScenePicture{"fleche_droite", 150, 520};
constexpr TPlacedPicture PreviousObjectPicture{"fleche_gauche", 190, 520};
constexpr TPlacedPicture NextObjectPicture{"fleche_droite", 320, 520};
constexpr TPlacedPicture PalettePicture{"palette_coloriage", 30, 496};

// The about picture: its middle (halves rounded down) on the middle of the drawing area.
constexpr const char* AboutPictureName = "about";
constexpr TPlacedPicture AboutPicture(int width, int height) {
    return {AboutPictureName, DrawingWidth / 2 - width / 2, DrawingHeight / 2 - height / 2};
}

// Tooltips show right of the pointer.
constexpr int TooltipOffsetX = 10;

// ---- the selectors ----------------------------------------------------------------------------

// A thumbnail centred in its cell (division toward zero: a picture wider than the cell starts
// left of it), a one-pixel frame just around the cell.
struct TSelectorCell {
    int Left, Top;
};
constexpr int SelectorCellWidth = 101, SelectorCellHeight = 76;
constexpr TSelectorCell SceneCell{50, 500}, ObjectCell{220, 500};
constexpr TRect CellFrame(const TSelectorCell& c) {
    return {c.Left - 1, c.Top - 1, c.Left + SelectorCellWidth, c.Top + SelectorCellHeight};
}

// ---- the palette of the colouring screen --------------------------------------------------

// Where a release chooses a colour rather than fills: below the palette's top edge and left of
// its right edge, however wide the picture is.
constexpr TRect PaletteRegion(int paletteWidth) {
    return {NoLeft, PalettePicture.Y + 1, PalettePicture.X + paletteWidth, NoBottom};
}

// The sixteen colours and where each is chosen, in two rows (500 < y < 537 and 543 < y < 580).
// The colours are the screen's own, not read from the picture, which only tells the black
// borders and gaps from the swatches.
struct TSwatch {
    TRect Area;
    TColor Colour; // 0x00BBGGRR
};
constexpr TRect SwatchArea(int left, int right, int row) {
    return row == 1 ? StrictArea(left, right, 500, 537) : StrictArea(left, right, 543, 580);
}
constexpr std::array<TSwatch, 16> PaletteSwatches{{
    {SwatchArea(34, 73, 1), 0x00FF00},
    {SwatchArea(89, 117, 1), 0xFFFF00},
    {SwatchArea(125, 160, 1), 0xFF00FF},
    {SwatchArea(169, 206, 1), 0xCCCCCC},
    {SwatchArea(212, 249, 1), 0x00FFFF},
    {SwatchArea(256, 293, 1), 0x0000FF},
    {SwatchArea(301, 337, 1), 0xFF0000},
    {SwatchArea(344, 382, 1), 0xFFFFFF},
    {SwatchArea(34, 73, 2), 0x006600},
    {SwatchArea(89, 117, 2), 0x660000},
    {SwatchArea(125, 160, 2), 0x660066},
    {SwatchArea(169, 206, 2), 0x666666},
    {SwatchArea(212, 249, 2), 0x006666},
    {SwatchArea(256, 293, 2), 0x000066},
    {SwatchArea(301, 337, 2), 0x666600},
    {SwatchArea(344, 382, 2), 0x99CCFF},
}};

// ---- the save and load gallery ----------------------------------------------------------------

// "loadsave" is stretched over the drawing area, the cross drawn on it.
constexpr const char* GalleryPictureName = "loadsave";
constexpr TPlacedPicture GalleryCancelPicture{"bouton_annule", 500, 400};
constexpr TRect GalleryCancelArea = InclusiveArea(501, 600, 401, 440);
// The title is centred on its point, the hint starts at its own.
constexpr int GalleryTitleX = 320, GalleryTitleY = 200;
constexpr int GalleryHintX = 440, GalleryHintY = 380;

// Each slot's small thumbnail, and the enlarged one over it while the pointer is in the slot.
constexpr int ThumbWidth = 145, ThumbHeight = 95;
constexpr int BigThumbWidth = 290, BigThumbHeight = 190;
// Where each slot sits: the top-left corner of both its thumbnails, and the area in which the
// pointer chooses it. The areas are those of the small thumbnails, never of the enlarged one,
// except that slot 5's is a little narrower and starts lower.
struct TGallerySlot {
    int Left, Top;
    TRect Area;
};
constexpr std::array<TGallerySlot, SlotCount> GallerySlots{{
    {30, 225, InclusiveArea(31, 174, 226, 319)},
    {145, 30, InclusiveArea(146, 289, 31, 124)},
    {350, 30, InclusiveArea(351, 494, 31, 124)},
    {465, 225, InclusiveArea(466, 609, 226, 319)},
    {248, 355, InclusiveArea(249, 389, 361, 449)},
}};

// ---- the print screen -------------------------------------------------------------------------

// The box is centred on the drawing area, what is left over halved (rounded down).
constexpr const char* PrintBoxPictureName = "printbox";
constexpr TPlacedPicture PrintBoxPicture(int width, int height) {
    return {PrintBoxPictureName, (DrawingWidth - width) / 2, (DrawingHeight - height) / 2};
}
// The three options, relative to the box's corner: the hit area, the outline of the option
// under the pointer or chosen, the place of its preview, and whether the preview is framed. The
// hit areas of options 2 and 3 lie higher (and option 3's further left) than their previews:
// that is where the child clicks.
struct TPrintOption {
    TRect Hit;
    TRect Highlight;
    TRect Place;
    bool Framed;
};
constexpr std::array<TPrintOption, 3> PrintOptions{{
    {StrictArea(30, 175, 30, 125), {29, 29, 176, 126}, {30, 30, 175, 125}, false},
    {StrictArea(30, 175, 130, 225), {29, 159, 176, 256}, {30, 160, 175, 255}, true},
    {StrictArea(200, 350, 30, 225), {219, 44, 371, 241}, {220, 45, 370, 240}, true},
}};
// The previews of the colour and line-art looks; the third is both, one over the other.
constexpr int PreviewWidth = 145, PreviewHeight = 95;
constexpr TRect PrintButtonArea = InclusiveArea(150, 246, 366, 403);
constexpr TRect PrintCancelArea = InclusiveArea(383, 482, 366, 403);

// ---- the visible aids (setting "Repères=1") -------------------------------------------------

// What the youngest need to see, and the larger areas their clicks need; without the setting
// none of it is drawn or used.

// The badge on the chosen colour's swatch, centred on it.
constexpr const char* ChosenColourMarkName = "repere_couleur";
// The save and load screens told apart by the big picture of their toolbar button.
constexpr TPlacedPicture SaveScreenSign{"repere_sauve", 260, 222};
constexpr TPlacedPicture LoadScreenSign{"repere_charge", 260, 222};
// The armed save slot and the chosen print option: a thick outline just around them (the
// colour AidOutlineWidth pixels wide between two black lines); the slot also gets a badge
// overlapping its thumbnail's top right corner by ArmedSlotBadgeInset.
constexpr int AidOutlineWidth = 4;
constexpr TColor AidOutlineColour = 0x00D4FF; // yellow, edged in black on both sides
constexpr const char* ArmedSlotBadgeName = "repere_remplacer";
constexpr int ArmedSlotBadgeInset = 28;

// A swatch's area grown over the black gaps around it: halfway to each neighbour, the first
// row up to the drawing area, the second down to the screen's bottom, the outer columns to the
// screen's left edge and to the style button. A click in a gap chooses the nearer swatch.
constexpr TRect AidedSwatchArea(std::size_t i) {
    constexpr std::size_t columns = PaletteSwatches.size() / 2;
    const TRect a = PaletteSwatches[i].Area;
    const std::size_t column = i % columns;
    const bool firstRow = i < columns;
    const int left = column == 0 ? 0 : (PaletteSwatches[i - 1].Area.Right + a.Left) / 2;
    const int right =
        column == columns - 1 ? StyleArea.Left : (a.Right + PaletteSwatches[i + 1].Area.Left) / 2;
    const int top =
        firstRow ? DrawingHeight : (PaletteSwatches[i - columns].Area.Bottom + a.Top) / 2;
    const int bottom =
        firstRow ? (a.Bottom + PaletteSwatches[i + columns].Area.Top) / 2 : SurfaceHeight;
    return {left, top, right, bottom};
}

// The buttons' areas, as the Parts give them or grown up and down over the gaps where nothing
// else lies: the column's buttons halfway to each other, the bottom bar's from the drawing
// area down to the screen's bottom.
struct TButtonAreas {
    TRect Quit, Save, Load, Print, Colouring, SceneButton, Undo, Trash, Style;
};
constexpr TButtonAreas PlainButtons{QuitArea,        SaveArea, LoadArea,  PrintArea, ColouringArea,
                                    SceneButtonArea, UndoArea, TrashArea, StyleArea};
constexpr TRect Grown(const TRect& r, int top, int bottom) {
    return {r.Left, top, r.Right, bottom};
}
constexpr int Between(const TRect& above, const TRect& below) {
    return (above.Bottom + below.Top) / 2;
}
constexpr TButtonAreas AidedButtons{
    Grown(QuitArea, 0, Between(QuitArea, SaveArea)),
    Grown(SaveArea, Between(QuitArea, SaveArea), Between(SaveArea, LoadArea)),
    Grown(LoadArea, Between(SaveArea, LoadArea), Between(LoadArea, PrintArea)),
    Grown(PrintArea, Between(LoadArea, PrintArea), Between(PrintArea, ColouringArea)),
    Grown(ColouringArea, Between(PrintArea, ColouringArea), Between(ColouringArea, AboutArea)),
    Grown(SceneButtonArea, Between(PrintArea, SceneButtonArea),
          Between(SceneButtonArea, AboutArea)),
    Grown(UndoArea, DrawingHeight, SurfaceHeight),
    Grown(TrashArea, DrawingHeight, SurfaceHeight),
    Grown(StyleArea, DrawingHeight, SurfaceHeight),
};

} // namespace mz
