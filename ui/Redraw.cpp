// The screens: every redraw repaints the whole current screen from scratch.
#include "ui/Scenes.h"

#include "document/Undo.h"

namespace mz {

void TfrmScenes::DrawTool(const std::string& name, int x, int y) {
    MainDraw.DrawItem(ToolImages.Find(name), x, y);
}

void TfrmScenes::WhiteStart() {
    MainDraw.SetBrushColor(clWhite);
    MainDraw.ReleaseCanvas();
    MainDraw.Fill(clWhite);
}

void TfrmScenes::DrawUndoButton() {
    DrawTool(UndoAvailable ? "annule_a" : "annule", 490, 501);
}

void TfrmScenes::DrawTrash() {
    DrawTool(TrashClicks % 2 != 0 ? "poubelle_verte_a" : "poubelle_verte", 560, 501);
}

void TfrmScenes::DrawColumnButtons() {
    DrawTool("Quitter", 651, 0);
    DrawTool("sauve", 651, 60);
    DrawTool("charge", 651, 120);
    DrawTool("imprime", 651, 200);
}

void TfrmScenes::DrawSelectorCell(int index, const TPictureLibrary& library,
                                  TSurfaceControl& control, int left, int top) {
    const TPictureItem& item = library.Item(index);
    // Centred with division toward zero: a picture wider than the cell starts left of it.
    control.DrawItem(item, left + (101 - item.Width()) / 2, top + (76 - item.Height()) / 2);
    control.FrameRect({left - 1, top - 1, left + 101, top + 76});
    control.ReleaseCanvas();
}

void TfrmScenes::DrawSelectors() {
    const bool colour = FPictureStyle == 1;
    DrawSelectorCell(FSceneIndex, colour ? ScnColImages : ScnBinImages, MainDraw, 50, 500);
    DrawSelectorCell(FObjectIndex, colour ? ObjColImages : ObjBinImages, MainDraw, 220, 500);
    DrawTool("fleche_gauche", 20, 520);
    DrawTool("fleche_droite", 150, 520);
    DrawTool("fleche_gauche", 190, 520);
    DrawTool("fleche_droite", 320, 520);
}

void TfrmScenes::DrawPalette() {
    DrawTool("palette_coloriage", 30, 496);
}

// The frame, selectors and buttons of the composition screen, which the about screen shows too.
void TfrmScenes::DrawComposeInterface() {
    DrawTool("interf", 0, 0);
    DrawTool("logo-kt", 651, 340);
    DrawSelectors();
    DrawTool("couleur_nb", 400, 501);
    DrawUndoButton();
    DrawTrash();
    DrawColumnButtons();
    DrawTool("coloriage", 651, 260);
}

void TfrmScenes::DrawAboutScreen() {
    WhiteStart();
    DrawComposeInterface();
    const TPictureItem& about = ToolImages.Find("about");
    MainDraw.DrawItem(about, 320 - about.Width() / 2, 240 - about.Height() / 2);
}

void TfrmScenes::RedrawScreen(bool flip) {
    switch (FMode) {
    case smCompose:
        WhiteStart();
        if (SelectedObject == -1) RenderDrawing(Drawing, false, rsColoured);
        DrawComposeInterface();
        // A picked-up object is drawn over the interface while it moves.
        if (SelectedObject != -1) RenderDrawing(Drawing, false, rsColoured);
        break;
    case smColour:
        WhiteStart();
        RenderDrawing(Drawing, false, rsColoured);
        DrawTool("interf", 0, 0);
        DrawTool("logo-kt", 651, 340);
        DrawPalette();
        DrawUndoButton();
        DrawTrash();
        DrawColumnButtons();
        DrawTool("Scene", 651, 260);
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

void TfrmScenes::FormPaint() {
    RedrawScreen(true);
}

} // namespace mz
