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
