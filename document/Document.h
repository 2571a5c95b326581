// The document the program works on: the one current drawing and its one-level undo (the
// canvas of the last snapshot and whether it can be restored). Owned by the main form.
#pragma once

#include "document/Drawing.h"
#include "platform/Bitmap.h"

namespace mz {

struct TDocument {
    TDrawing Drawing; // never initialised until the form's start
    // The canvas of the last snapshot, 640x480; the snapshot's text part is on disk. White
    // until the first snapshot, sharing the blank canvas's pixels.
    Bitmap UndoCanvas = BlankCanvas();
    bool UndoAvailable = false; // a snapshot can be restored
};

} // namespace mz
