// The toolbar shared by the composition and colouring screens: print, save, load, undo, quit
// and about; the hover tooltips switched by F1; the pointer shape.
#include "ui/Scenes.h"

#include "document/Undo.h"
#include "ui/SoundCues.h"

namespace mz {

namespace {
bool In(int x, int y, int left, int right, int top, int bottom) {
    return left < x && x < right && top < y && y < bottom; // strict, as the areas are given
}
bool OnToolbarScreen(TScreenMode mode) {
    return mode == smCompose || mode == smColour;
}
} // namespace

void TfrmScenes::ToolbarPressStep(int x, int y) {
    if (!OnToolbarScreen(FMode) || Screen.SelectedObject != -1) return;
    if (In(x, y, 650, 755, 200, 259)) {
        FReturnMode = FMode;
        FMode = smPrint;
        SetScreenCursor(TCursor::crHourGlass);
        Screen.PrintChoice = -1;
        FormPaint();
    } else if (In(x, y, 650, 771, 61, 117)) {
        FReturnMode = FMode;
        FMode = smSave;
        SetScreenCursor(TCursor::crHourGlass);
        Screen.GalleryHover = -1;
        FormPaint();
        // Events that waited while the gallery was built are handled now, on the save screen.
        TApplication::Instance().ProcessMessages();
    } else if (In(x, y, 650, 771, 122, 176)) {
        FReturnMode = FMode;
        FMode = smLoad;
        SetScreenCursor(TCursor::crHourGlass);
        Screen.GalleryHover = -1;
        FormPaint();
    }
}

void TfrmScenes::ToolbarReleaseStep(int x, int y) {
    if (!OnToolbarScreen(FMode)) return;
    if (In(x, y, 492, 544, 501, 580)) {
        const bool undoing = Doc.UndoAvailable;
        if (RestoreUndo(Doc, FAppDir, UndoPath())) Screen.DrawingReplaced();
        RedrawScreen(true);
        PlayEffect(undoing ? TSoundEffect::seUndo : TSoundEffect::seNothing);
    } else if (In(x, y, 647, 792, 7, 54)) {
        TApplication::Instance().Close();
    } else if (In(x, y, 651, 800, 340, 600)) {
        FReturnMode = FMode;
        FMode = smAbout;
        RedrawScreen(true);
    }
}

void TfrmScenes::ShowTooltip(const std::string& name, int x, int y) {
    RedrawScreen(false);
    DrawTool(name, x + 10, y);
    MainDraw.Flip();
}

void TfrmScenes::TooltipStep(int x, int y) {
    if (!Screen.TooltipsOn || !OnToolbarScreen(FMode)) return;
    if (In(x, y, 647, 792, 7, 54)) {
        ShowTooltip("T_Quitter", x, y);
    } else if (In(x, y, 566, 613, 501, 580)) {
        ShowTooltip("T_Effacer", x, y);
    } else if (In(x, y, 650, 800, 260, 317)) {
        ShowTooltip(FMode == smColour ? "T_Scene" : "T_Coloriage", x, y);
    } else if (In(x, y, 492, 544, 501, 580)) {
        ShowTooltip("T_Annuler", x, y);
    } else if (In(x, y, 650, 755, 200, 259)) {
        ShowTooltip("T_Imprimer", x, y);
    } else if (In(x, y, 400, 441, 501, 580)) {
        ShowTooltip(FPictureStyle == 1 ? "T_noir" : "T_couleur", x, y);
    } else if (In(x, y, 650, 771, 61, 117)) {
        ShowTooltip("T_sauver", x, y);
    } else if (In(x, y, 650, 771, 122, 176)) {
        ShowTooltip("T_charger", x, y);
    } else if (FCarrying && FCarryKind == 2) {
        RedrawScreen(false);
        MainDraw.Draw(x, y, Screen.HandPicture);
        MainDraw.Flip();
    } else if (In(x, y, 651, 800, 340, 600)) {
        ShowTooltip("T_APropos", x, y);
    } else if (!FCarrying) {
        RedrawScreen(true);
    }
}

void TfrmScenes::CursorStep() {
    if (ScreenCursor() != TCursor::crHandPoint) SetScreenCursor(TCursor::crHandPoint);
}

} // namespace mz
