#include "document/Undo.h"

#include "document/Drawing.h"
#include "document/DrawingFile.h"

#include <utility>

namespace mz {

void SaveUndo(TDocument& doc, const std::string& /*appDir*/, const std::string& path) {
    // The file is replaced whole or not at all (written beside, then renamed), and doc.UndoCanvas
    // only after it: a failed write leaves the previous snapshot complete and still offered.
    WriteDrawingText(doc.Drawing, path);
    // A drawing never initialised has no canvas: it stores as the blank one it would have.
    if (doc.Drawing.Canvas)
        CopyDrawingArea(doc.UndoCanvas, *doc.Drawing.Canvas);
    else
        CopyDrawingArea(doc.UndoCanvas, Bitmap(DrawingWidth, DrawingHeight));
    doc.UndoAvailable = true;
}

bool RestoreUndo(TDocument& doc, const std::string& appDir, const std::string& path) {
    if (!doc.UndoAvailable) return false;
    // Read apart first: a snapshot that cannot be read (gone, cut off, a picture missing) must
    // leave the child's drawing as it is, and the undo still offered.
    TDrawing snapshot = NewBlankDrawing();
    ReadDrawingText(appDir, snapshot, path, doc.UndoCanvas);
    FreeDrawing(doc.Drawing);
    InitDrawing(doc.Drawing);
    doc.Drawing = std::move(snapshot);
    doc.UndoAvailable = false;
    return true;
}

} // namespace mz
