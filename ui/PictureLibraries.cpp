// The five picture libraries and the transparency the program gives their items.
#include "ui/Scenes.h"

namespace mz {

void TfrmScenes::PrepareObjectLibraries() {
    // The colour library's count governs both: a line-art library with fewer items fails at
    // the first missing index.
    for (int i = 0; i < ObjColImages.Count(); ++i)
        for (TPictureLibrary* lib : {&ObjBinImages, &ObjColImages}) {
            TPictureItem& item = lib->EditItem(i);
            item.SetTransparent(true);
            item.SetTransparentColor(item.Picture.Pixel(0, 0));
        }
}

void TfrmScenes::PrepareToolImages() {
    // The last item is not visited, and the tooltips ("T_", case significant) keep the
    // transparency stored with them.
    for (int i = 0; i <= ToolImages.Count() - 2; ++i) {
        TPictureItem& item = ToolImages.EditItem(i);
        if (item.Name.find("T_") != std::string::npos) continue;
        item.SetTransparent(true);
        item.SetTransparentColor(item.Picture.Pixel(0, 0));
    }
}

void TfrmScenes::LoadSceneObjects(int n) {
    ObjBinImages.LoadFromFile(ResPath("\\res\\Sc" + std::to_string(n) + "\\thObjbin.dxg"),
                              FInstalled);
    ObjColImages.LoadFromFile(ResPath("\\res\\Sc" + std::to_string(n) + "\\thObjCol.dxg"),
                              FInstalled);
    PrepareObjectLibraries();
}

} // namespace mz
