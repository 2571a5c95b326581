// Owning handles for the C libraries the platform layer speaks to: one deleter per handle
// type, so every SDL surface or cairo picture is released the same way wherever it is made.
// The library headers stay in the .cpp files; their types are only named here.
#pragma once

#include <memory>

struct SDL_Surface;
struct SDL_Window;
struct _TTF_Font;
struct _cairo_surface;
struct _cairo;

namespace mz {

struct TSdlSurfaceFree {
    void operator()(SDL_Surface* s) const;
};
struct TSdlWindowFree {
    void operator()(SDL_Window* w) const;
};
struct TTtfFontFree {
    void operator()(_TTF_Font* f) const;
};
struct TCairoSurfaceFree {
    void operator()(_cairo_surface* s) const;
};
struct TCairoFree {
    void operator()(_cairo* c) const;
};

using TSdlSurface = std::unique_ptr<SDL_Surface, TSdlSurfaceFree>;
using TSdlWindow = std::unique_ptr<SDL_Window, TSdlWindowFree>;
using TTtfFont = std::unique_ptr<_TTF_Font, TTtfFontFree>;
using TCairoSurface = std::unique_ptr<_cairo_surface, TCairoSurfaceFree>;
using TCairo = std::unique_ptr<_cairo, TCairoFree>;

} // namespace mz
