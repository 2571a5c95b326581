#include "platform/Heap.h"

#include <malloc.h>

#include <cstddef>

namespace mz {

namespace {
// Above any block the program makes (a 4K screen is 32 MiB): such blocks never get mappings
// of their own, and a free top of the heap below it stays.
constexpr int KeptBlocks = 32 << 20;
// The C library's own threshold for giving back the top of the heap.
constexpr int DefaultTrimThreshold = 128 << 10;
// The heap's free memory at which it is handed back to the system after an action: a screen or
// a scene left, a drawing replaced, lets go of megabytes at once, which would otherwise stay
// with the process for the rest of the run.
constexpr std::size_t FreeKeptAfterAction = 4 << 20;
} // namespace

void KeepLargeBlocksForReuse() {
    // By default each large block is a fresh mapping, handed back when freed, so every page of
    // the next one faults anew: a third of the start-up's processor time.
    mallopt(M_MMAP_THRESHOLD, KeptBlocks);
    mallopt(M_TRIM_THRESHOLD, KeptBlocks);
}

void SettleHeapAfterStartUp() {
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
}

void ReturnFreedMemory() {
    if (mallinfo2().fordblks > FreeKeptAfterAction) malloc_trim(0);
}

TKeepFreedBlocks::TKeepFreedBlocks() {
    mallopt(M_TRIM_THRESHOLD, KeptBlocks);
}

TKeepFreedBlocks::~TKeepFreedBlocks() {
    mallopt(M_TRIM_THRESHOLD, DefaultTrimThreshold);
}

} // namespace mz
