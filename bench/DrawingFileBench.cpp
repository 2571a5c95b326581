// Saving and loading a full drawing: 50 objects of scene 1 with 200 fill marks between them,
// through WriteDrawing and ReadDrawing (which rebuilds every object from its picture file and
// replays its marks). Reference: one load of a 640x480 canvas BMP, measured in the same loop;
// the "ratio" counter is the routine's time over the reference's.
#include "document/DrawingFile.h"
#include "document/Regions.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace mz;
using mz::bench::Seconds;
using mz::bench::TClock;
namespace fs = std::filesystem;

namespace {

// 50 objects of scene 1 over the drawing area, four marks each, seeded in the four quarters
// of the picture with the colour shown there as their target.
TDrawing FullDrawing() { return bench::SceneOneDrawing(MZ_BENCH_APP_DIR, 50, 4); }

struct TFolder {
    std::string Path;
    TFolder() {
        std::string tmpl = (fs::temp_directory_path() / "mz-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        Path = tmpl;
    }
    ~TFolder() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

// Times `subject` against one load of the 640x480 canvas bitmap at `canvasPath`.
template <class TSubject>
void AgainstCanvasLoad(benchmark::State& state, const std::string& canvasPath, TSubject subject) {
    double subjectTime = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        subject();
        const auto t1 = TClock::now();
        Bitmap canvas;
        canvas.LoadFromFile(canvasPath);
        const auto t2 = TClock::now();
        benchmark::DoNotOptimize(canvas.Pixels().data());
        subjectTime += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["ratio"] = subjectTime / reference;
}

} // namespace

static void BM_WriteDrawing_50Objects200Marks(benchmark::State& state) {
    TFolder folder;
    const TDrawing d = FullDrawing();
    const std::string path = folder.Path + "/drw.drw";
    WriteDrawing(d, path, 1);
    AgainstCanvasLoad(state, folder.Path + "/drw.bmp", [&] { WriteDrawing(d, path, 1); });
}
BENCHMARK(BM_WriteDrawing_50Objects200Marks)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_ReadDrawing_50Objects200Marks(benchmark::State& state) {
    TFolder folder;
    const std::string path = folder.Path + "/drw.drw";
    WriteDrawing(FullDrawing(), path, 1);
    std::size_t objects = 0;
    AgainstCanvasLoad(state, folder.Path + "/drw.bmp", [&] {
        TDrawing d = NewBlankDrawing();
        ReadDrawing(MZ_BENCH_APP_DIR, d, path, 1);
        objects = d.Objects->size();
    });
    if (objects != 50) state.SkipWithError("the drawing did not read back whole");
}
BENCHMARK(BM_ReadDrawing_50Objects200Marks)->UseManualTime()->Unit(benchmark::kMillisecond);
