// How the program's heap gives memory back to the system: the one owner of the C library's
// heap settings, so the program and the benchmarks that time its work run under the same ones.
//
// Pictures are made and let go in blocks of a megabyte or more. A block whose pages went back
// to the system costs a page fault per 4 KiB when it is next used, which is as slow as the work
// on it; a block kept free costs memory the process holds for nothing. So the heap keeps what
// it frees while a burst of such work runs (the start-up, the gallery's thumbnails) and gives
// it back once the burst is over.
#pragma once

namespace mz {

// Set first thing in main: large blocks come from the reused heap rather than from fresh
// mappings, and what the start-up frees stays there for the rest of the start-up.
void KeepLargeBlocksForReuse();

// Once the first frame is shown: the free pages go back, and from then on the top of the heap
// goes back as it is freed.
void SettleHeapAfterStartUp();

// After an action (a click, a key), which may have let go of megabytes at once: the free
// pages go back when there are many.
void ReturnFreedMemory();

// While it lives, what is freed stays in the heap to serve the next blocks of the same work;
// when it ends, the heap goes back to the settled rule (the action's end returns what it kept).
// Not nested.
class TKeepFreedBlocks {
  public:
    TKeepFreedBlocks();
    ~TKeepFreedBlocks();
    TKeepFreedBlocks(const TKeepFreedBlocks&) = delete;
    TKeepFreedBlocks& operator=(const TKeepFreedBlocks&) = delete;
};

} // namespace mz
