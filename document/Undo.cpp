#include "document/Undo.h"

#include "document/Drawing.h"
#include "document/DrawingFile.h"

#include <utility>

namespace mz {

Bitmap UndoCanvas(DrawingWidth, DrawingHeight);
bool UndoAvailable = false;

void SaveUndo(const std::string& appDir, const std::string& path) {
    // The file is replaced whole or not at all (written beside, then renamed), and UndoCanvas
    // only after it: a failed write leaves the previous snapshot complete and still offered.
    WriteDrawingText(Drawing, path);
    // A drawing never initialised has no canvas: it stores as the blank one it would have.
    if (Drawing.Canvas)
        CopyDrawingArea(UndoCanvas, *Drawing.Canvas);
    else
        CopyDrawingArea(UndoCanvas, Bitmap(DrawingWidth, DrawingHeight));
    UndoAvailable = true;
}

bool RestoreUndo(const std::string& appDir, const std::string& path) {
    if (!UndoAvailable) return false;
    // Read apart first: a snapshot that cannot be read (gone, cut off, a picture missing) must
    // leave the child's drawing as it is, and the undo still offered.
    TDrawing snapshot = NewBlankDrawing();
    ReadDrawingText(appDir, snapshot, path, UndoCanvas);
    FreeDrawing(Drawing);
    InitDrawing(Drawing);
    Drawing = std::move(snapshot);
    UndoAvailable = false;
    return true;
}

} // namespace mz
