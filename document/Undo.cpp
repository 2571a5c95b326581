/*
 * Hands the document's drawing to its own history, which keeps all state.
 */
#include "document/Undo.h"

namespace mz {

int SaveUndo(TDocument& doc) {
    return doc.Undo.Take(doc.Drawing);
}

bool RestoreUndo(TDocument& doc, const std::string& appDir) {
    return doc.Undo.Restore(appDir, doc.Drawing);
}

} // namespace mz
