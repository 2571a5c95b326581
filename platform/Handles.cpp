/*
 * Releases each handle through its own library's call; unique_ptr runs a deleter only for a
 * non-null pointer.
 */
#include "platform/Handles.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>

namespace mz {

void TSdlSurfaceFree::operator()(SDL_Surface* s) const {
    SDL_FreeSurface(s);
}
void TSdlWindowFree::operator()(SDL_Window* w) const {
    SDL_DestroyWindow(w);
}
void TTtfFontFree::operator()(_TTF_Font* f) const {
    TTF_CloseFont(f);
}
void TCairoSurfaceFree::operator()(_cairo_surface* s) const {
    // Drops one reference; cairo frees the surface with the last.
    cairo_surface_destroy(s);
}
void TCairoFree::operator()(_cairo* c) const {
    cairo_destroy(c);
}

} // namespace mz
