// The undo of a document: a bounded stack of snapshots of the drawing, the newest on top. Just
// before each change the interaction code takes one; each undo gives back the newest and drops
// it. A snapshot is the drawing's text part (as a drawing file holds it) and its canvas, both
// in memory: the canvas shares the drawing's pixels until the next paint, so a snapshot costs a
// few hundred bytes until a fill, and one canvas after it.
//
// The newest snapshot's text part is also written to a file (beside, then renamed), as it has
// always been; the history never reads it back. A file that cannot be written costs nothing
// but the file: the snapshot is kept in memory all the same, and the failure is answered to
// the caller, who says so.
#pragma once

#include "document/Drawing.h"
#include "platform/Bitmap.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace mz {

struct TUndoSnapshot {
    std::vector<std::uint8_t> Text; // the drawing file's text part
    Bitmap Canvas;                  // 640x480
};

class TUndoHistory {
  public:
    static constexpr int MaxDepth = 20;

    // `depth` is taken into 1..MaxDepth.
    explicit TUndoHistory(int depth = 1) { SetDepth(depth); }

    // How many snapshots are kept; lowering it drops the oldest beyond it.
    int Depth() const { return FDepth; }
    void SetDepth(int depth);
    // Where the newest snapshot's text part is written; empty: nowhere.
    const std::string& File() const { return FFile; }
    void SetFile(std::string path) { FFile = std::move(path); }

    // Takes a snapshot of `drawing` as the newest, dropping the oldest beyond the depth, then
    // writes its text part to File(). Answers 0 when the file was written (or there is none),
    // else the system's error number of the failed write (ENOSPC for a full disk); the
    // snapshot is kept either way.
    int Take(const TDrawing& drawing);

    // Whether an undo has a snapshot to give back, and how many.
    bool Available() const { return !FSnapshots.empty(); }
    int Count() const { return static_cast<int>(FSnapshots.size()); }
    // The newest snapshot; Available() must hold.
    const TUndoSnapshot& Newest() const { return FSnapshots.back(); }

    // When a snapshot is available: reads the newest into a drawing of its own (its objects
    // rebuilt from the picture files under appDir), replaces `drawing` with it, drops it and
    // answers true; otherwise nothing, and false. A failed read throws and changes nothing:
    // `drawing` stays as it was and the snapshot is still offered.
    bool Restore(const std::string& appDir, TDrawing& drawing);

    // Drops the newest snapshot when `drawing` is still exactly what it holds (an object
    // picked up and put down where it was): with more than one level, such a snapshot would
    // only spend one, and its undo would show nothing. With one level the snapshot stays, as
    // the single undo has always behaved. Answers whether one was dropped.
    bool DropIfUnchanged(const TDrawing& drawing);

    // Forgets every snapshot.
    void Clear() { FSnapshots.clear(); }

  private:
    int FDepth = 1;
    std::string FFile;
    std::deque<TUndoSnapshot> FSnapshots; // oldest first
};

} // namespace mz
