// The fills a click makes: the canvas flood fill of each scene's largest region in both looks
// (against OpenCV's fill), the region search of an object fill (FindFillMark) over a 300x300
// region and with 1, 10 and 100 marks, and the rebuild of an object from its marks
// (RepaintObject) for 1, 10, 50 and 100 marks. Each is timed against a plain operation measured
// in the same loop: the "ratio" counter is the routine's time over the reference's.
#include "document/Drawing.h"
#include "document/Regions.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <string>
#include <vector>

using namespace mz;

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

// A 300x300 white region at (2, 2) inside a black frame, in a key-colour border.
Bitmap Region300() {
    Bitmap p(304, 304);
    p.Fill(kKey);
    p.FillRect({1, 1, 303, 303}, clBlack);
    p.FillRect({2, 2, 302, 302}, clWhite);
    return p;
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

// A child's fill of the biggest area of a scene's picture (Args: scene 1 to 11, look 1 colour or
// 2 line art). References: OpenCV's flood fill of the same 32-bit pixels (4-connected, exact
// colour: "ratio"), and writing as many pixels in a plain loop ("ratio_plain").
static void BM_CanvasFloodFillLargestRegion(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const auto look = static_cast<TPictureStyle>(state.range(1));
    Bitmap picture;
    picture.LoadFromFile(ScenePicturePath(MZ_BENCH_APP_DIR, scene - 1, look));
    const TRegion region = LargestRegion(picture);
    const TColor target = picture.Pixel(region.X, region.Y);
    const TColor paint = target == kRed ? kBlue : kRed;
    std::vector<TColor> plain(static_cast<size_t>(region.Size));

    Bitmap canvas;
    cv::Mat opencv(picture.Height(), picture.Width(), CV_32SC1);
    bench::TimeAgainstEach(
        state, [&] { canvas.FloodFill(region.X, region.Y, target); },
        {{"ratio",
          [&] {
              cv::floodFill(opencv, cv::Point(region.X, region.Y),
                            cv::Scalar(static_cast<double>(paint)), nullptr, cv::Scalar(0),
                            cv::Scalar(0), 4);
          }},
         {"ratio_plain",
          [&] {
              TColor* p = plain.data();
              for (int i = 0; i < region.Size; ++i)
                  p[i] = paint;
              benchmark::DoNotOptimize(p);
          }}},
        [&] {
            canvas = picture;   // a fresh canvas to fill, and the same pixels for OpenCV
            canvas.OwnPixels(); // copied here, not in the timed fill
            canvas.BrushColor = paint;
            std::memcpy(opencv.data, picture.Pixels().data(), picture.Pixels().size() * 4);
        });
    if (canvas.Pixel(region.X, region.Y) != canvas.BrushColor)
        state.SkipWithError("the region was not filled");
    // The same fill as OpenCV's, pixel for pixel.
    cv::floodFill(opencv, cv::Point(region.X, region.Y), cv::Scalar(static_cast<double>(paint)),
                  nullptr, cv::Scalar(0), cv::Scalar(0), 4);
    if (std::memcmp(opencv.data, canvas.Pixels().data(), canvas.Pixels().size() * 4) != 0)
        state.SkipWithError("OpenCV filled other pixels");
    state.counters["pixels"] = region.Size;
}
BENCHMARK(BM_CanvasFloodFillLargestRegion)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 11, 1),
                   {StoredStyle(psColour), StoredStyle(psLineArt)}})
    ->UseManualTime();

namespace {
// FindFillMark of a click at (x, y) on an object at (0, 0) with that picture and those marks,
// against one FloodFill of the clicked white region of the picture. Returns the answer.
int FindFillMarkAgainstFill(benchmark::State& state, const Bitmap& picture,
                            std::vector<TFillMark> marks, int x, int y) {
    TDrawing d = NewBlankDrawing();
    TPlacedObject o;
    o.Picture = picture;
    o.Width = picture.Width();
    o.Height = picture.Height();
    o.Fills = std::move(marks);
    d.Objects->push_back(o);
    int answer = 0;
    Bitmap fill;
    bench::TimeAgainst(
        state, [&] { answer = FindFillMark(d, x, y); },
        [&] {
            fill.FloodFill(x, y, clWhite);
            benchmark::DoNotOptimize(fill.Pixels().data());
        },
        [&] {
            fill = picture; // a fresh copy to fill
            fill.OwnPixels();
            fill.BrushColor = kRed;
        });
    return answer;
}
} // namespace

// FindFillMark on the 50-cell object with Arg marks, clicked in the last cell while the first
// mark lies in the first: the search visits the whole clicked cell and answers no.
// Reference: one FloodFill of that cell.
static void BM_FindFillMark(benchmark::State& state) {
    Bitmap picture;
    picture.LoadFromFile(bench::CellObjectFolder() + "/res/sc1/P1_clr.bmp");
    const int answer = FindFillMarkAgainstFill(
        state, picture, CellMarks(static_cast<int>(state.range(0))), 13 + 9 * 22, 13 + 4 * 22);
    if (answer != -1) state.SkipWithError("the click was found in the first mark's cell");
}
BENCHMARK(BM_FindFillMark)->Arg(1)->Arg(10)->Arg(100)->UseManualTime();

// FindFillMark whose first mark lies outside the clicked region: the search visits every pixel
// of the 300x300 region. Reference: one FloodFill of that region.
static void BM_FindFillMark_Region300(benchmark::State& state) {
    const int answer = FindFillMarkAgainstFill(
        state, Region300(), {{kRed, static_cast<std::int32_t>(kKey), 0, 0, 10, 0, 10}}, 150, 150);
    if (answer != -1) state.SkipWithError("the click was found in the mark's region");
}
BENCHMARK(BM_FindFillMark_Region300)->UseManualTime();

// RepaintObject of the 50-cell object with Arg marks, each filling a whole cell.
// Reference: one load of the same picture file.
static void BM_RepaintObject(benchmark::State& state) {
    const std::string& app = bench::CellObjectFolder();
    TPlacedObject o;
    o.Fills = CellMarks(static_cast<int>(state.range(0)));
    bench::TimeAgainst(
        state, [&] { RepaintObject(app, o, psColour); },
        [&] {
            Bitmap loaded;
            loaded.LoadFromFile(app + "/res/sc1/P1_clr.bmp");
            benchmark::DoNotOptimize(loaded.Pixels().data());
        });
    const TFillMark& last = o.Fills.back();
    if (o.Picture.Pixel(last.LocalX, last.LocalY) != static_cast<TColor>(last.Colour))
        state.SkipWithError("the marks were not replayed");
}
BENCHMARK(BM_RepaintObject)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->UseManualTime();
