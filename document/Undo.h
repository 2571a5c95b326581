// The one-level undo of a document. Just before each change of the drawing the interaction code
// takes a snapshot: the drawing's text part goes to a drawing file in the work directory, its
// canvas into the document's UndoCanvas (only the small text part touches the disk at each
// change). The undo button rebuilds the document's Drawing from them, once.
#pragma once

#include "document/Document.h"

#include <string>

namespace mz {

// Snapshots Drawing into the file at `path` and UndoCanvas, then marks the undo available.
// The file is replaced whole (written beside, then renamed): when it cannot be written it
// throws before anything else changes, so the caller's change that was to follow is not made,
// and the previous snapshot (file and UndoCanvas) stays complete with UndoAvailable as it was.
void SaveUndo(TDocument& doc, const std::string& appDir, const std::string& path);

// When a snapshot is available: reads the snapshot from `path` and UndoCanvas into a drawing
// of its own, then replaces Drawing (through FreeDrawing and InitDrawing) with it, clears
// UndoAvailable and answers true. Otherwise nothing, and false. A failed read changes nothing:
// Drawing stays as it was and UndoAvailable true.
bool RestoreUndo(TDocument& doc, const std::string& appDir, const std::string& path);

} // namespace mz
