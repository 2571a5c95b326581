// One keep of the drawing in progress (its text, its canvas and the screen's choices written
// whole and pushed to the disk) timed against one whole redraw of the composition screen in
// the same loop: the "ratio" counter is how many redraws one keep costs. A keep follows the
// frame that shows a change, at most about once a second while changes keep coming.
#include "ui/Scenes.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>

using namespace mz;

static void BM_KeepDrawing(benchmark::State& state) {
    static bench::TBenchProgram program;
    TfrmScenes& f = *program.Form;
    f.ReplaceDrawing(bench::SceneOneDrawing(f.AppDir(), static_cast<int>(state.range(0)), 4));
    f.EnterScreen(smCompose, f.ReturnMode());
    bench::TimeAgainst(
        state, [&] { f.KeepDrawingNow(); }, [&] { f.RedrawScreen(true); });
    if (!f.Keeping().LastFailure.empty()) state.SkipWithError(f.Keeping().LastFailure.c_str());
}
BENCHMARK(BM_KeepDrawing)->Arg(20)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);
