// The fills a click makes: the canvas flood fill of each scene's largest region, the region
// search of an object fill (FindFillMark) and the rebuild of an object from its marks
// (RepaintObject) for 1, 10 and 100 marks. Each is timed against a plain operation measured in
// the same loop: the "ratio" counter is the routine's time over the reference's.
#include "document/Drawing.h"
#include "document/Regions.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace mz;
using mz::bench::Seconds;
using mz::bench::TClock;

namespace {


constexpr TColor kKey = 0xFF00FF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// The largest 4-connected single-colour region of a picture: a pixel of it and its size.
struct TRegion {
    int X = 0, Y = 0, Size = 0;
};

TRegion LargestRegion(const Bitmap& picture) {
    const int w = picture.Width(), h = picture.Height();
    std::vector<char> seen(static_cast<size_t>(w) * h, 0);
    std::vector<int> stack;
    TRegion best;
    for (int start = 0; start < w * h; ++start) {
        if (seen[start]) continue;
        const TColor colour = picture.Pixel(start % w, start / w);
        int size = 0;
        seen[start] = 1;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++size;
            const int x = p % w, y = p / w;
            const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : next) {
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const int q = n[1] * w + n[0];
                if (!seen[q] && picture.Pixel(n[0], n[1]) == colour) {
                    seen[q] = 1;
                    stack.push_back(q);
                }
            }
        }
        if (size > best.Size) best = {start % w, start / w, size};
    }
    return best;
}

// A folder with one object picture of 50 white cells (10 x 5, 20x20 each, black walls),
// removed when the program ends.
struct TCellAssets {
    std::string AppDir;
    TCellAssets() {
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
    ~TCellAssets() {
        std::error_code ec;
        std::filesystem::remove_all(AppDir, ec);
    }
};

const TCellAssets& Cells() {
    static const TCellAssets assets;
    return assets;
}

// `count` marks over the 50 cells in turn: the first round paints them red, the second blue
// over the red, and so on, so every mark fills a whole cell.
std::vector<TFillMark> CellMarks(int count) {
    std::vector<TFillMark> marks;
    for (int k = 0; k < count; ++k) {
        const int cell = k % 50, round = k / 50;
        const TColor from = round == 0 ? clWhite : (round % 2 ? kRed : kBlue);
        const TColor to = round % 2 ? kBlue : kRed;
        marks.push_back({static_cast<std::int32_t>(to), static_cast<std::int32_t>(from), 0,
                         13 + (cell % 10) * 22, 13 + (cell / 10) * 22, 0, 0});
    }
    return marks;
}

} // namespace

// A child's fill of the biggest area of a scene's colour picture (Arg: scene 1 to 11).
// Reference: writing as many pixels in a plain loop.
static void BM_CanvasFloodFillLargestRegion(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    Bitmap picture;
    picture.LoadFromFile(ScenePicturePath(MZ_BENCH_APP_DIR, scene - 1, psColour));
    const TRegion region = LargestRegion(picture);
    const TColor target = picture.Pixel(region.X, region.Y);
    std::vector<TColor> plain(static_cast<size_t>(region.Size));

    double subject = 0, reference = 0;
    Bitmap canvas;
    for (auto _ : state) {
        canvas = picture; // untimed: a fresh canvas to fill
        canvas.BrushColor = target == kRed ? kBlue : kRed;
        const auto t0 = TClock::now();
        canvas.FloodFill(region.X, region.Y, target);
        const auto t1 = TClock::now();
        TColor* p = plain.data();
        for (int i = 0; i < region.Size; ++i) p[i] = canvas.BrushColor;
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
        const auto t2 = TClock::now();
        subject += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (canvas.Pixel(region.X, region.Y) != canvas.BrushColor)
        state.SkipWithError("the region was not filled");
    state.counters["pixels"] = region.Size;
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(BM_CanvasFloodFillLargestRegion)->DenseRange(1, 11)->UseManualTime();

// FindFillMark on the 50-cell object with Arg marks, clicked in the last cell while the first
// mark lies in the first: the search visits the whole clicked cell and answers no.
// Reference: one FloodFill of that cell.
static void BM_FindFillMark(benchmark::State& state) {
    TDrawing d = NewBlankDrawing();
    TPlacedObject o;
    o.Picture.LoadFromFile(Cells().AppDir + "/res/sc1/P1_clr.bmp");
    o.Width = o.Picture.Width();
    o.Height = o.Picture.Height();
    o.Left = 100;
    o.Top = 100;
    o.Fills = CellMarks(static_cast<int>(state.range(0)));
    d.Objects->push_back(o);
    const int clickX = 100 + 13 + 9 * 22, clickY = 100 + 13 + 4 * 22;

    double subject = 0, reference = 0;
    int answer = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        answer = FindFillMark(d, clickX, clickY);
        const auto t1 = TClock::now();
        Bitmap fill = o.Picture; // untimed: a fresh copy to fill
        fill.BrushColor = kRed;
        const auto t2 = TClock::now();
        fill.FloodFill(clickX - 100, clickY - 100, clWhite);
        const auto t3 = TClock::now();
        benchmark::DoNotOptimize(fill.Pixels().data());
        subject += Seconds(t0, t1);
        reference += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t0, t1));
    }
    if (answer != -1) state.SkipWithError("the click was found in the first mark's cell");
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(BM_FindFillMark)->Arg(1)->Arg(10)->Arg(100)->UseManualTime();

// RepaintObject of the 50-cell object with Arg marks, each filling a whole cell.
// Reference: one load of the same picture file.
static void BM_RepaintObject(benchmark::State& state) {
    const std::string& app = Cells().AppDir;
    TPlacedObject o;
    o.Fills = CellMarks(static_cast<int>(state.range(0)));

    double subject = 0, reference = 0;
    for (auto _ : state) {
        const auto t0 = TClock::now();
        RepaintObject(app, o, psColour);
        const auto t1 = TClock::now();
        Bitmap loaded;
        loaded.LoadFromFile(app + "/res/sc1/P1_clr.bmp");
        const auto t2 = TClock::now();
        benchmark::DoNotOptimize(loaded.Pixels().data());
        subject += Seconds(t0, t1);
        reference += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    const TFillMark& last = o.Fills.back();
    if (o.Picture.Pixel(last.LocalX, last.LocalY) != static_cast<TColor>(last.Colour))
        state.SkipWithError("the marks were not replayed");
    state.counters["ratio"] = subject / reference;
}
BENCHMARK(BM_RepaintObject)->Arg(1)->Arg(10)->Arg(100)->UseManualTime();
