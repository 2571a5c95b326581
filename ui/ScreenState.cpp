/*
 * Marks the screens' cached pictures as stale by lowering ready flags, dropping bitmaps or
 * emptying file records, and builds no picture itself.
 */
#include "ui/ScreenState.h"

namespace mz {

void TScreenState::DrawingReplaced() {
    Hand.Deselect();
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

void TScreenState::GalleryOpened() {
    GalleryHover = -1;
    GalleryReady = false;
}

// Slot 3 empties entry 2; a number outside 1 to SlotCount, NoSlot included, is ignored.
void TScreenState::SlotWritten(int slot) {
    if (slot >= 1 && slot <= SlotCount) GallerySources[static_cast<size_t>(slot - 1)].clear();
}

void TScreenState::ForgetGalleryThumbnails() {
    GalleryThumbs = {};
    GalleryBigThumbs = {};
    GallerySources = {};
    GalleryReady = false;
}

} // namespace mz
