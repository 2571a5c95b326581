// The document the program works on: the one current drawing and its undo history. Owned by
// the main form.
#pragma once

#include "document/Drawing.h"
#include "document/UndoHistory.h"

namespace mz {

struct TDocument {
    TDrawing Drawing; // never initialised until the form's start
    TUndoHistory Undo;
};

} // namespace mz
