#include "document/UndoHistory.h"

#include "document/DrawingFile.h"
#include "platform/Error.h"
#include "platform/FileTransaction.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace mz {

namespace {

TUndoSnapshot SnapshotOf(const TDrawing& drawing) {
    TUndoSnapshot snapshot{DrawingFileBytes(drawing), BlankCanvas()};
    // A drawing never initialised has no canvas: it stores as the blank one it would have.
    if (drawing.Canvas) CopyDrawingArea(snapshot.Canvas, *drawing.Canvas);
    return snapshot;
}

} // namespace

void TUndoHistory::SetDepth(int depth) {
    FDepth = std::clamp(depth, 1, MaxDepth);
    while (Count() > FDepth)
        FSnapshots.pop_front();
}

int TUndoHistory::Take(const TDrawing& drawing) {
    FSnapshots.push_back(SnapshotOf(drawing));
    if (Count() > FDepth) FSnapshots.pop_front();
    if (FFile.empty()) return 0;
    errno = 0;
    try {
        WriteFileReplacing(FFile, FSnapshots.back().Text, false);
    } catch (const EPlatformError&) {
        // errno tells what the failed step met (the clean-up after it only ever succeeds or
        // leaves it alone); a short write with no error number is taken as a disk fault.
        return errno != 0 ? errno : EIO;
    }
    return 0;
}

bool TUndoHistory::Restore(const std::string& appDir, TDrawing& drawing) {
    if (!Available()) return false;
    // Read apart first: a snapshot that cannot be read (a picture file gone) must leave the
    // child's drawing as it is, and the undo still offered.
    TDrawing restored = NewBlankDrawing();
    ReadDrawingBytes(appDir, restored, Newest().Text, FFile, Newest().Canvas);
    FreeDrawing(drawing);
    InitDrawing(drawing);
    drawing = std::move(restored);
    FSnapshots.pop_back();
    return true;
}

bool TUndoHistory::DropIfUnchanged(const TDrawing& drawing) {
    if (FDepth == 1 || !Available()) return false;
    const TUndoSnapshot& newest = Newest();
    if (newest.Text != DrawingFileBytes(drawing)) return false;
    if (!newest.Canvas.SamePixels(drawing.Canvas ? *drawing.Canvas : BlankCanvas())) return false;
    FSnapshots.pop_back();
    return true;
}

} // namespace mz
