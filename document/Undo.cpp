#include "document/Undo.h"

#include "document/Drawing.h"
#include "document/DrawingFile.h"

namespace mz {

Bitmap UndoCanvas(DrawingWidth, DrawingHeight);
bool UndoAvailable = false;

void SaveUndo(const std::string& appDir, const std::string& path) {
    WriteDrawing(Drawing, path, 0);
    UndoAvailable = true;
}

void RestoreUndo(const std::string& appDir, const std::string& path) {
    if (!UndoAvailable) return;
    FreeDrawing(Drawing);
    InitDrawing(Drawing);
    ReadDrawing(appDir, Drawing, path, 0);
    UndoAvailable = false;
}

} // namespace mz
