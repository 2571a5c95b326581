// The save and load gallery: building the thumbnails of five full slots, and the redraw of a
// pointer move over the gallery once they are built. Both are timed against the composition of
// one drawing (RenderDrawing) measured in the same loop: the "ratio" counter is the gallery's
// time over that reference's.
#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "platform/Heap.h"
#include "platform/PictureCache.h"
#include "ui/SaveSlot.h"
#include "ui/Scenes.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace mz;

namespace {

// The benchmark's program with five occupied slots of 20 objects each, on the save screen.
struct TGalleryProgram : bench::TBenchProgram {
    std::vector<TDrawing> Slots;
    TGalleryProgram() {
        for (int n = 1; n <= 5; ++n)
            Slots.push_back(bench::SceneOneDrawing(AppDir, 20, 1, n));
        SaveSlots();
        Form->EnterScreen(smSave, smCompose);
    }
    // Every slot written again since the gallery saw it, by the program's own save: both its
    // files are new ones.
    void SaveSlots() const {
        for (int n = 1; n <= 5; ++n)
            SaveSlot(Slots[static_cast<size_t>(n - 1)], Form->SlotPath(n), n);
    }
};

TGalleryProgram& Program() {
    static TGalleryProgram program;
    return program;
}

} // namespace

// What an opening of the gallery finds kept from the openings before it.
enum class TGalleryStart {
    Kept,         // every slot's thumbnails, its files unchanged, and the decoded pictures
    SlotsChanged, // every slot saved again since by the program, its other pictures decoded
    Cold,         // nothing: the first opening of a run
};

// An opening of the save screen over five slots of 20 objects: each slot whose thumbnails are
// not kept is read, composed and shrunk into both thumbnails, and the current drawing is
// composed again under the gallery picture. Reference: one RenderDrawing of such a drawing.
static void BuildFiveSlots(benchmark::State& state, TGalleryStart start) {
    TGalleryProgram& p = Program();
    TDrawing reference = bench::SceneOneDrawing(p.AppDir, 20, 1);
    bench::TimeAgainst(
        state, [&] { p.Form->DrawGalleryScreen(); },
        [&] { p.Form->RenderDrawing(reference, false, rsColoured); },
        [&] {
            p.Form->EnterScreen(smSave, smCompose); // opened again: each slot looked at anew
            if (start != TGalleryStart::Kept) p.SaveSlots();
            if (start == TGalleryStart::Cold) ClearPictureCache();
            ReturnFreedMemory(); // as at the end of the click before
        });
    for (int n = 0; n < 5; ++n)
        if (!p.Form->State().GalleryThumbs[n] || !p.Form->State().GalleryBigThumbs[n])
            state.SkipWithError("a slot was not built");
}

// An opening of the save screen in a run that has shown it before, no slot changed since.
static void BM_GalleryBuildFiveSlots(benchmark::State& state) {
    BuildFiveSlots(state, TGalleryStart::Kept);
}
BENCHMARK(BM_GalleryBuildFiveSlots)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with all five slots written since: every thumbnail is made again.
static void BM_GalleryBuildFiveSlotsChanged(benchmark::State& state) {
    BuildFiveSlots(state, TGalleryStart::SlotsChanged);
}
BENCHMARK(BM_GalleryBuildFiveSlotsChanged)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same as at the first opening of a run.
static void BM_GalleryBuildFiveSlotsCold(benchmark::State& state) {
    BuildFiveSlots(state, TGalleryStart::Cold);
}
BENCHMARK(BM_GalleryBuildFiveSlotsCold)->UseManualTime()->Unit(benchmark::kMillisecond);

// A pointer move over the built gallery, slot 4 enlarged: nothing is composed again.
// Reference: one RenderDrawing of a 20-object drawing.
static void BM_GalleryMoveOverBuiltSlots(benchmark::State& state) {
    TGalleryProgram& p = Program();
    TDrawing reference = bench::SceneOneDrawing(p.AppDir, 20, 1);
    p.Form->EnterScreen(smSave, smCompose);
    p.Form->DrawGalleryScreen();
    bench::TimeAgainst(
        state, [&] { p.Form->GalleryMouseMove(535, 270); },
        [&] { p.Form->RenderDrawing(reference, false, rsColoured); });
    if (p.Form->State().GalleryHover != 4 || !p.Form->State().GalleryReady)
        state.SkipWithError("the move did not hover slot 4");
}
BENCHMARK(BM_GalleryMoveOverBuiltSlots)->UseManualTime()->Unit(benchmark::kMillisecond);
