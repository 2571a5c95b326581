// The mouse and key handlers: each runs the branch of the current screen.
#include "ui/Scenes.h"

namespace mz {

void TfrmScenes::MainDrawMouseDown(TMouseButton button, int x, int y) {}

void TfrmScenes::MainDrawMouseMove(int x, int y) { SetScreenCursor(TCursor::crHandPoint); }

void TfrmScenes::MainDrawMouseUp(TMouseButton button, int x, int y) {
    if (FMode == smAbout) {
        FMode = FReturnMode;
        RedrawScreen(true);
    }
}

void TfrmScenes::FormKeyUp(int key) {}

} // namespace mz
