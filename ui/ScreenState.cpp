#include "ui/ScreenState.h"

namespace mz {

void TScreenState::DrawingReplaced() {
    SelectedObject = -1;
    TrashClicks = 0;
    PrintPreviewReady = false;
    GalleryHover = -1;
    GalleryReady = false;
}

void TScreenState::ReleasePrintPreviews() {
    PrintColourShot.reset();
    PrintColourThumb.reset();
    PrintLineShot.reset();
    PrintLineThumb.reset();
    PrintBothThumb.reset();
    PrintPreviewReady = false;
}

} // namespace mz
