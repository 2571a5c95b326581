// The print screen and printing on the default printer.
#include "ui/Scenes.h"

namespace mz {

int PrintHover = 0;
int PrintChoice = -1;
std::optional<Bitmap> PrintColourShot, PrintColourThumb, PrintLineShot, PrintLineThumb,
    PrintBothThumb;

void TfrmScenes::DrawPrintScreen() {}
void TfrmScenes::PrintDrawing() {}
void TfrmScenes::PrintMouseDown(int x, int y) {}
void TfrmScenes::PrintMouseMove(int x, int y) {}
void TfrmScenes::PrintMouseUp(int x, int y) {}

} // namespace mz
