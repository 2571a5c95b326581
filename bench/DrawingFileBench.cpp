// Saving and loading a full drawing: 50 objects of scene 1 with 200 fill marks between them,
// through SaveSlot and ReadDrawing (which rebuilds every object from its picture file and
// replays its marks). Reference: one load of a 640x480 canvas BMP, measured in the same loop;
// the "ratio" counter is the routine's time over the reference's.
#include "document/DrawingFile.h"
#include "document/Regions.h"
#include "ui/SaveSlot.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace mz;

namespace {

// 50 objects of scene 1 over the drawing area, four marks each, seeded in the four quarters
// of the picture with the colour shown there as their target.
TDrawing FullDrawing() {
    return bench::SceneOneDrawing(MZ_BENCH_APP_DIR, 50, 4);
}

// Times `subject` against one load of the 640x480 canvas bitmap at `canvasPath`.
template <class TSubject>
void AgainstCanvasLoad(benchmark::State& state, const std::string& canvasPath, TSubject subject) {
    bench::TimeAgainst(state, subject, [&] {
        Bitmap canvas;
        canvas.LoadFromFile(canvasPath);
        benchmark::DoNotOptimize(canvas.Pixels().data());
    });
}

} // namespace

static void BM_SaveSlot_50Objects200Marks(benchmark::State& state) {
    bench::TTempFolder folder;
    const TDrawing d = FullDrawing();
    const std::string path = folder.Path + "/drw.drw";
    SaveSlot(d, path, 1);
    AgainstCanvasLoad(state, folder.Path + "/drw.bmp", [&] { SaveSlot(d, path, 1); });
}
BENCHMARK(BM_SaveSlot_50Objects200Marks)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_ReadDrawing_50Objects200Marks(benchmark::State& state) {
    bench::TTempFolder folder;
    const std::string path = folder.Path + "/drw.drw";
    SaveSlot(FullDrawing(), path, 1);
    std::size_t objects = 0;
    AgainstCanvasLoad(state, folder.Path + "/drw.bmp", [&] {
        TDrawing d = NewBlankDrawing();
        ReadDrawing(MZ_BENCH_APP_DIR, d, path);
        objects = d.Objects->size();
    });
    if (objects != 50) state.SkipWithError("the drawing did not read back whole");
}
BENCHMARK(BM_ReadDrawing_50Objects200Marks)->UseManualTime()->Unit(benchmark::kMillisecond);
