// The toolbar shared by the composition and colouring screens: print, save, load, undo, quit
// and about; the hover tooltips switched by F1; the pointer shape.
#include "ui/Scenes.h"

#include "ui/SoundCues.h"

namespace mz {

namespace {
bool OnToolbarScreen(TScreenMode mode) {
    return mode == smCompose || mode == smColour;
}

} // namespace

void TfrmScenes::OpenGallery(TScreenMode mode) {
    EnterScreen(mode, FMode);
    SetScreenCursor(TCursor::crHourGlass);
    // Said while the gallery is being built: the child hears at once where it is.
    if (mode == smSave)
        CueSaveScreen();
    else
        CueLoadScreen();
    FormPaint();
}

void TfrmScenes::ToolbarPressStep(int x, int y) {
    if (!OnToolbarScreen(FMode) || Screen.Hand.Selected() != -1) return;
    if (Buttons().Print.Contains(x, y)) {
        // The school's rules answer at the button: the print screen is not even shown.
        if (!FRules.PrintAllowed) {
            CuePrintingOff();
            return;
        }
        if (!FPrintPace.Allowed(TPrintPace::TClock::now())) {
            CuePrintTooSoon();
            return;
        }
        FReturnMode = FMode;
        FMode = smPrint;
        SetScreenCursor(TCursor::crHourGlass);
        Screen.PrintChoice = -1;
        CuePrintScreen();
        FormPaint();
    } else if (Buttons().Save.Contains(x, y)) {
        OpenGallery(smSave);
        // Events that waited while the gallery was built are handled now, on the save screen.
        TApplication::Instance().ProcessMessages();
    } else if (Buttons().Load.Contains(x, y)) {
        OpenGallery(smLoad);
    }
}

void TfrmScenes::ToolbarReleaseStep(int x, int y) {
    if (!OnToolbarScreen(FMode)) return;
    if (Buttons().Undo.Contains(x, y)) {
        UndoClick();
    } else if (Buttons().Quit.Contains(x, y)) {
        if (CloseQuery()) TApplication::Instance().Close();
    } else if (AboutArea.Contains(x, y)) {
        FReturnMode = FMode;
        FMode = smAbout;
        RedrawScreen(true);
    }
}

bool TfrmScenes::CloseQuery() {
    if (FRules.QuitAllowed) return true;
    CueQuitRefused(); // a grown-up ends it with IsGrownUpQuitKey's keys
    return false;
}

void TfrmScenes::ShowTooltip(const std::string& name, int x, int y) {
    RedrawScreen(false);
    DrawTool(name, x + TooltipOffsetX, y);
    MainDraw.Flip();
}

namespace {
// The tooltip of the toolbar button under (x, y), the buttons tried in this order; null where
// there is none. The about button is not here: an object in hand goes before it.
const char* ButtonTooltip(TScreenMode mode, TPictureStyle style, int x, int y) {
    const struct {
        const TRect& area;
        const char* tooltip;
    } buttons[] = {
        {QuitArea, "T_Quitter"},
        {TrashArea, "T_Effacer"},
        {ColouringArea, mode == smColour ? "T_Scene" : "T_Coloriage"},
        {UndoArea, "T_Annuler"},
        {PrintArea, "T_Imprimer"},
        {StyleArea, style == psColour ? "T_noir" : "T_couleur"},
        {SaveArea, "T_sauver"},
        {LoadArea, "T_charger"},
    };
    for (const auto& button : buttons)
        if (button.area.Contains(x, y)) return button.tooltip;
    return nullptr;
}
} // namespace

void TfrmScenes::TooltipStep(int x, int y) {
    if (!Screen.TooltipsOn || !OnToolbarScreen(FMode)) return;
    if (const char* tooltip = ButtonTooltip(FMode, FPictureStyle, x, y)) {
        ShowTooltip(tooltip, x, y);
    } else if (Screen.Hand.Carried() == ckObject) {
        RedrawScreen(false);
        MainDraw.Draw(x, y, Screen.HandPicture);
        MainDraw.Flip();
    } else if (AboutArea.Contains(x, y)) {
        ShowTooltip("T_APropos", x, y);
    } else if (!Carrying()) {
        RedrawScreen(true);
    }
}

void TfrmScenes::CursorStep() {
    if (ScreenCursor() != TCursor::crHandPoint) SetScreenCursor(TCursor::crHandPoint);
}

} // namespace mz
