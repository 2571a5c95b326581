// Full redraws of the composition screen, timed against copying one 801x600 frame in memory
// in the same loop: the "ratio" counter is how many frame copies one redraw costs.
#include "document/Regions.h"
#include "ui/Scenes.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

using namespace mz;
using mz::bench::Seconds;
using mz::bench::TClock;

namespace {

// The main form over the build's own resource tree, headless.
TfrmScenes& Form() {
    static TfrmScenes* form = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        auto* f = new TfrmScenes(MZ_BENCH_APP_DIR, {});
        f->FormCreate();
        return f;
    }();
    return *form;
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
    double subject = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        f.RedrawScreen(true);
        const auto t1 = TClock::now();
        frame.Pixels() = f.MainDraw.Surface().Pixels();
        benchmark::DoNotOptimize(frame.Pixels().data());
        const auto t2 = TClock::now();
        subject += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    SelectedObject = -1;
    state.counters["ratio"] = subject / reference;
}

} // namespace

static void BM_ComposeRedraw(benchmark::State& state) { Redraw(state, false); }
BENCHMARK(BM_ComposeRedraw)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// While an object is picked up the drawing is composed again over the interface.
static void BM_ComposeRedrawDragging(benchmark::State& state) { Redraw(state, true); }
BENCHMARK(BM_ComposeRedrawDragging)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);
