// A drag on a large screen: the surface is scaled to the window, so each frame's changed
// rectangle must be scaled and sent. Timed against its floor in the same loop, that rectangle
// alone scaled by SDL from a picture of its own size and sent ("ratio"), and against the whole
// frame drawn, scaled and sent as an expose of the window does it ("vs_whole_frame", what every
// frame cost before).
#include "ui/Scenes.h"

#include "BenchSupport.h"
#include "Timing.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>

using namespace mz;

namespace {

TfrmScenes& Form() {
    static bench::TBenchProgram program;
    return *program.Form;
}

// The window of the form's surface at `width` x `height`, the whole frame shown once.
SDL_Window* SizedWindow(int width, int height) {
    auto* window = static_cast<SDL_Window*>(Form().Surface().WindowHandle());
    SDL_SetWindowSize(window, width, height);
    Form().WindowResized(); // as the window's new size reaches the program
    return window;
}

} // namespace

// One frame of a drag at Arg x (Arg * 9 / 16): the pointer moves a few surface pixels with the
// bottom object of 20 picked up, as the composition screen's move handler does it.
static void BM_ScaledDragFrame(benchmark::State& state) {
    TfrmScenes& f = Form();
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    SDL_Window* window = SizedWindow(width, height);
    f.ReplaceDrawing(bench::SceneOneDrawing(f.AppDir(), 20, 0));
    const TPlacedObject& dragged = bench::PickUpBottomObject(f);
    const int x0 = 200, y0 = 150; // where the drag holds the object's corner
    f.RedrawScreen(true);
    // The floor: the rectangle a move of the object changes (where it was and where it is),
    // as many window pixels as it covers there, scaled from a picture of its own and sent.
    const TViewport v = FitSurface(width, height);
    const int changedWidth = dragged.Width + 3, changedHeight = dragged.Height + 2;
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormat(0, changedWidth + 2, changedHeight + 2, 32,
                                                        screen->format->format);
    SDL_FillRect(piece, nullptr, 0xFF336699);
    SDL_Rect from{0, 0, piece->w, piece->h};
    SDL_Rect to{v.Left + x0 * v.Width / v.SourceWidth, v.Top + y0 * v.Height / v.SourceHeight,
                piece->w * v.Width / v.SourceWidth, piece->h * v.Height / v.SourceHeight};
    to.w = std::min(to.w, screen->w - to.x), to.h = std::min(to.h, screen->h - to.y);
    int step = 0;
    bench::TimeAgainstEach(state,
                           [&] {
                               ++step;
                               f.MainDrawMouseMove(x0 + dragged.GrabX + (step % 2) * 3,
                                                   y0 + dragged.GrabY + (step % 2) * 2);
                           },
                           {{"ratio",
                             [&] {
                                 SDL_SoftStretchLinear(piece, &from, screen, &to);
                                 SDL_UpdateWindowSurfaceRects(window, &to, 1);
                             }},
                            {"vs_whole_frame", [&] { f.FormPaint(); }}});
    SDL_FreeSurface(piece);
    SizedWindow(SurfaceWidth, SurfaceHeight);
}
BENCHMARK(BM_ScaledDragFrame)->Arg(1920)->Arg(3840)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A colouring click on a large screen: a swatch chosen, then a region of a child's picture
// filled with it (the two swatches taken in turn, so that every fill changes the region).
// Against, in the same loop: its floor, the same click in the window of the surface's own size
// plus the region's bounding rectangle scaled by SDL to the large screen ("ratio", the goal
// about 1); the same click windowed alone ("vs_windowed"); and the whole frame drawn, scaled and
// sent ("vs_whole_frame"), what every click's redraw cost before.
static void BM_ColouringClick(benchmark::State& state) {
    TfrmScenes& f = Form();
    const int width = static_cast<int>(state.range(0)), height = width * 9 / 16;
    f.ReplaceDrawing(bench::SceneOneDrawing(f.AppDir(), 20, 0));
    f.EnterScreen(smColour, smCompose);
    SizedWindow(width, height);
    int x = 320, y = 240; // a point the fill colours, past any outline there
    while (f.Surface().Pixel(x, y) == clBlack)
        ++x;
    int clicks = 0;
    auto click = [&] {
        const TRect swatch = PaletteSwatches[clicks++ % 2].Area;
        f.MainDrawMouseUp(TMouseButton::mbLeft, (swatch.Left + swatch.Right) / 2,
                          (swatch.Top + swatch.Bottom) / 2);
        const auto t0 = bench::TClock::now();
        f.MainDrawMouseUp(TMouseButton::mbLeft, x, y);
        return bench::Seconds(t0, bench::TClock::now());
    };
    // The floor's rectangle: every surface pixel a click changes, the fill's and the buttons'.
    click();
    const Bitmap before = f.Surface().Surface();
    click();
    TRect changed{SurfaceWidth, SurfaceHeight, 0, 0};
    for (int row = 0; row < SurfaceHeight; ++row)
        for (int col = 0; col < SurfaceWidth; ++col)
            if (before.Pixel(col, row) != f.Surface().Pixel(col, row))
                changed = {std::min(changed.Left, col), std::min(changed.Top, row),
                           std::max(changed.Right, col + 1), std::max(changed.Bottom, row + 1)};
    const TViewport v = FitSurface(width, height);
    SDL_Surface* large =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* piece = SDL_CreateRGBSurfaceWithFormat(
        0, changed.Width() + 2, changed.Height() + 2, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(piece, nullptr, 0xFF336699);
    SDL_Rect from{0, 0, piece->w, piece->h};
    SDL_Rect to{v.Left + changed.Left * v.Width / v.SourceWidth,
                v.Top + changed.Top * v.Height / v.SourceHeight, piece->w * v.Width / v.SourceWidth,
                piece->h * v.Height / v.SourceHeight};
    to.w = std::min(to.w, width - to.x), to.h = std::min(to.h, height - to.y);
    double onLarge = 0, windowed = 0, stretched = 0, whole = 0;
    for (auto _ : state) {
        SizedWindow(width, height); // shown whole at this size, as full screen starts
        const double t = click();
        state.SetIterationTime(t);
        onLarge += t;
        auto t0 = bench::TClock::now();
        f.FormPaint();
        whole += bench::Seconds(t0, bench::TClock::now());
        SizedWindow(SurfaceWidth, SurfaceHeight);
        windowed += click();
        t0 = bench::TClock::now();
        SDL_SoftStretchLinear(piece, &from, large, &to);
        stretched += bench::Seconds(t0, bench::TClock::now());
    }
    state.counters["ratio"] = onLarge / (windowed + stretched);
    state.counters["vs_windowed"] = onLarge / windowed;
    state.counters["vs_whole_frame"] = onLarge / whole;
    state.counters["changed_pixels"] = changed.Width() * changed.Height();
    SDL_FreeSurface(piece);
    SDL_FreeSurface(large);
}
BENCHMARK(BM_ColouringClick)
    ->Arg(1920)
    ->Arg(3840)
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
