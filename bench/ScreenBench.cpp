// Full redraws of the composition screen, timed against copying one 801x600 frame in memory
// in the same loop: the "ratio" counter is how many frame copies one redraw costs.
#include "document/Regions.h"
#include "ui/Scenes.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

using namespace mz;

namespace {

// The main form, headless, its surface initialised (its flips reach the off-screen window).
TfrmScenes& Form() {
    static bench::TBenchProgram program;
    return *program.Form;
}

// Scene 1 in colour with `count` of its objects spread over the drawing area.
void FillDrawing(int count) {
    FreeDrawing(Drawing);
    InitDrawing(Drawing);
    Drawing = bench::SceneOneDrawing(Form().FAppDir, count, 0);
}

void Redraw(benchmark::State& state, bool dragging) {
    TfrmScenes& f = Form();
    FillDrawing(static_cast<int>(state.range(0)));
    f.FMode = smCompose;
    SelectedObject = dragging ? 0 : -1;
    Bitmap frame(SurfaceWidth, SurfaceHeight);
    bench::TimeAgainst(
        state, [&] { f.RedrawScreen(true); },
        [&] {
            frame.Pixels() = f.MainDraw.Surface().Pixels();
            benchmark::DoNotOptimize(frame.Pixels().data());
        });
    SelectedObject = -1;
}

} // namespace

static void BM_ComposeRedraw(benchmark::State& state) {
    Redraw(state, false);
}
BENCHMARK(BM_ComposeRedraw)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// While an object is picked up the drawing is composed again over the interface.
static void BM_ComposeRedrawDragging(benchmark::State& state) {
    Redraw(state, true);
}
BENCHMARK(BM_ComposeRedrawDragging)
    ->Arg(20)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
