// Redraws of the composition screen, whole and while dragging, timed against copying one
// 801x600 frame in memory in the same loop: the "ratio" counter is how many frame copies one
// redraw costs.
#include "document/Regions.h"
#include "ui/Scenes.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <utility>

using namespace mz;

namespace {

// The main form, headless, its surface initialised (its flips reach the off-screen window).
TfrmScenes& Form() {
    static bench::TBenchProgram program;
    return *program.Form;
}

// Scene 1 in colour with `count` of its objects spread over the drawing area.
void FillDrawing(int count) {
    Form().ReplaceDrawing(bench::SceneOneDrawing(Form().AppDir(), count, 0));
}

// The reference: the frame the form shows copied into `frame`'s own pixels (a copy, not an
// allocation, whose pages would fault under the program's heap rules).
void CopyFrame(const TfrmScenes& f, Bitmap& frame) {
    const TPixelView shown = f.Surface().Surface().Pixels();
    std::copy(shown.begin(), shown.end(), frame.Pixels().begin());
    benchmark::DoNotOptimize(frame.Pixels().data());
}

void Redraw(benchmark::State& state, bool pickedUp) {
    TfrmScenes& f = Form();
    FillDrawing(static_cast<int>(state.range(0)));
    if (pickedUp)
        bench::PickUpBottomObject(f);
    else
        f.EnterScreen(smCompose, f.ReturnMode());
    Bitmap frame(SurfaceWidth, SurfaceHeight);
    bench::TimeAgainst(
        state, [&] { f.RedrawScreen(true); }, [&] { CopyFrame(f, frame); });
}

} // namespace

// A whole redraw of the composition screen (a new look, a placed object, an expose).
static void BM_ComposeRedraw(benchmark::State& state) {
    Redraw(state, false);
}
BENCHMARK(BM_ComposeRedraw)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same while an object is picked up: the drawing is composed over the interface.
static void BM_ComposeRedrawPickedUp(benchmark::State& state) {
    Redraw(state, true);
}
BENCHMARK(BM_ComposeRedrawPickedUp)
    ->Arg(20)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One frame of a drag: the pointer moves by a few pixels with the bottom object of Arg others
// picked up, as the composition screen's move handler does it, back and forth.
static void BM_ComposeRedrawDragging(benchmark::State& state) {
    TfrmScenes& f = Form();
    FillDrawing(static_cast<int>(state.range(0)));
    const TPlacedObject& dragged = bench::PickUpBottomObject(f);
    const int x0 = 200 + dragged.GrabX, y0 = 150 + dragged.GrabY; // its corner at (200, 150)
    int step = 0;
    Bitmap frame(SurfaceWidth, SurfaceHeight);
    bench::TimeAgainst(
        state,
        [&] {
            ++step;
            f.MainDrawMouseMove(x0 + (step % 8) * 3, y0 + (step % 8) * 2);
        },
        [&] { CopyFrame(f, frame); });
}
BENCHMARK(BM_ComposeRedrawDragging)
    ->Arg(20)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
