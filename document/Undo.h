// The undo of a document, as the interaction code calls it: just before each change of the
// drawing it takes a snapshot, and the undo button gives back the newest one (see
// UndoHistory.h).
#pragma once

#include "document/Document.h"

#include <string>

namespace mz {

// Snapshots the document's Drawing into its history. Answers 0, or the system's error number
// when the snapshot's file could not be written; the snapshot is kept in memory either way.
int SaveUndo(TDocument& doc);

// Gives back the newest snapshot when there is one (true), else does nothing (false); the
// objects are rebuilt from the picture files under appDir. A failed read throws and changes
// nothing.
bool RestoreUndo(TDocument& doc, const std::string& appDir);

} // namespace mz
