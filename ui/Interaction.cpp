// The frame of the mouse and key handlers: each first runs the branch of the current screen,
// then the toolbar step shared by the composition and colouring screens, which reads FMode
// again after the branch.
#include "ui/Scenes.h"
#include "ui/SoundCues.h"

namespace mz {

void TfrmScenes::MainDrawMouseDown(TMouseButton button, int x, int y) {
    // Only two screens answer a press; the others wait for the release.
    if (FMode == smCompose)
        ComposeMouseDown(button, x, y);
    else if (FMode == smPrint)
        PrintMouseDown(x, y);
    ToolbarPressStep(x, y);
}

void TfrmScenes::MainDrawMouseMove(int x, int y) {
    CursorStep();
    if (FMode == smPrint)
        PrintMouseMove(x, y);
    else if (FMode == smSave || FMode == smLoad)
        GalleryMouseMove(x, y);
    else if (FMode == smCompose)
        ComposeMouseMove(x, y);
    // With an object carried on the composition screen, the tooltip step works from the
    // carried picture's top-left corner.
    if (FMode == smCompose && Screen.Hand.Carried() == ckObject)
        TooltipStep(x - Screen.HandPicture.Width() / 2, y - Screen.HandPicture.Height() / 2);
    else
        TooltipStep(x, y);
}

void TfrmScenes::MainDrawMouseUp(TMouseButton button, int x, int y) {
    switch (FMode) {
    case smCompose:
        if (button == TMouseButton::mbLeft) ComposeMouseUp(button, x, y);
        break;
    case smColour:
        ColourMouseUp(button, x, y);
        break;
    case smPrint:
        PrintMouseUp(x, y);
        break;
    case smSave:
    case smLoad:
        GalleryMouseUp(x, y);
        break;
    case smAbout: // any release leaves the about picture
        FMode = FReturnMode;
        RedrawScreen(true);
        break;
    default:
        break;
    }
    ToolbarReleaseStep(x, y);
}

void TfrmScenes::EnterScreen(TScreenMode mode, TScreenMode comingBackTo) {
    FReturnMode = comingBackTo;
    FMode = mode;
    if (mode == smSave || mode == smLoad) Screen.GalleryOpened();
}

void TfrmScenes::FormKeyDown(int key, TShiftState shift) {
    // Whatever the settings say of the door.
    if (IsGrownUpQuitKey(key, shift.Shift, shift.Ctrl)) TApplication::Instance().Close();
}

void TfrmScenes::FormKeyUp(int key) {
    if (key == VK_F2) ToggleSessionSound(); // for the session only: the settings keep theirs
    if (key != VK_F1) return;
    Screen.TooltipsOn = !Screen.TooltipsOn;
    RedrawScreen(true);
}

} // namespace mz
