// The save and load screens: five slots shown as thumbnails.
#include "ui/Scenes.h"

namespace mz {

std::array<std::optional<Bitmap>, 5> GalleryThumbs;
std::array<std::optional<Bitmap>, 5> GalleryBigThumbs;
int SaveArmedSlot = NoSlot;

std::string TfrmScenes::SlotPath(int slot) const {
    return ResPath("\\res\\dessins\\drw" + std::to_string(slot) + "\\drw.drw");
}

void TfrmScenes::DrawGalleryScreen() {}
void TfrmScenes::GalleryMouseMove(int x, int y) {}
void TfrmScenes::GalleryMouseUp(int x, int y) {}

} // namespace mz
