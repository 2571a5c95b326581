// The document routines that run on a click: the region search of a fill and the rebuild of an
// object's picture. Each is timed against the platform operation it is built on, measured in
// the same loop: the "ratio" counter is the routine's time over the reference's.
#include "document/Drawing.h"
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

namespace {


constexpr TColor kKey = 0xFF00FF;
constexpr TColor kRed = 0x0000FF;

// A 300x300 white region at (2, 2) inside a black frame, in a key-colour border.
Bitmap Region300() {
    Bitmap p(304, 304);
    p.Fill(kKey);
    p.FillRect({1, 1, 303, 303}, clBlack);
    p.FillRect({2, 2, 302, 302}, clWhite);
    return p;
}

// A folder with one object picture of 50 white cells (10 x 5, 20x20 each, black walls),
// removed when the program ends.
struct TBenchAssets {
    std::string AppDir;
    TBenchAssets() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "mz-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        AppDir = tmpl;
        Bitmap p(224, 114);
        p.Fill(kKey);
        p.FillRect({1, 1, 223, 113}, clBlack);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 10; ++col) {
                const int l = 3 + col * 22, t = 3 + row * 22;
                p.FillRect({l, t, l + 20, t + 20}, clWhite);
            }
        std::filesystem::create_directories(AppDir + "/res/sc1");
        p.SaveToFile(AppDir + "/res/sc1/P1_clr.bmp");
    }
    ~TBenchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(AppDir, ec);
    }
};

const TBenchAssets& Assets() {
    static const TBenchAssets assets;
    return assets;
}

} // namespace

// FindFillMark whose first mark lies outside the clicked region: the search visits every pixel
// of the 300x300 region. Reference: one FloodFill of that region.
static void BM_FindFillMark_Region300(benchmark::State& state) {
    const Bitmap picture = Region300();
    TDrawing d = NewBlankDrawing();
    TPlacedObject o;
    o.Picture = picture;
    o.Width = picture.Width();
    o.Height = picture.Height();
    o.Fills.push_back({kRed, static_cast<std::int32_t>(kKey), 0, 0, 10, 0, 10});
    d.Objects->push_back(o);

    double subject = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        benchmark::DoNotOptimize(FindFillMark(d, 150, 150));
        const auto t1 = TClock::now();
        Bitmap fill = picture; // untimed: a fresh copy to fill
        fill.BrushColor = kRed;
        const auto t2 = TClock::now();
        fill.FloodFill(150, 150, clWhite);
        const auto t3 = TClock::now();
        benchmark::DoNotOptimize(fill.Pixels().data());
        subject += Seconds(t0, t1);
        reference += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(BM_FindFillMark_Region300)->UseManualTime();

// RepaintObject of an object with 50 marks, one per cell. Reference: one load of the same
// picture file.
static void BM_RepaintObject_50Marks(benchmark::State& state) {
    const std::string& app = Assets().AppDir;
    TPlacedObject o;
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 10; ++col)
            o.Fills.push_back(
                {kRed, static_cast<std::int32_t>(clWhite), 0, 13 + col * 22, 13 + row * 22, 0, 0});

    double subject = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        RepaintObject(app, o, 1);
        const auto t1 = TClock::now();
        Bitmap loaded;
        loaded.LoadFromFile(app + "/res/sc1/P1_clr.bmp");
        const auto t2 = TClock::now();
        benchmark::DoNotOptimize(loaded.Pixels().data());
        subject += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (o.Picture.Pixel(13, 13) != kRed) state.SkipWithError("the marks were not replayed");
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(BM_RepaintObject_50Marks)->UseManualTime();
