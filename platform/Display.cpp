#include "platform/Display.h"

#include "platform/DesktopIdentity.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace mz {

namespace {
// Whether SDL is to show the window on Wayland: asked for by name, or no X display to use. (SDL
// otherwise prefers X, through the desktop's X bridge.)
bool WaylandAsked() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return std::strncmp(asked, "wayland", 7) == 0;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (!x || !*x) && wayland && *wayland;
}
} // namespace

bool StartVideo(std::string& why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The desktop entry's class and id, unless the user set others: docks then group the
    // window under the program's icon.
    setenv("SDL_VIDEO_X11_WMCLASS", WindowClass, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", WindowClass, 0);
    // The program takes no typed text, yet opening the X display's input method (SDL's, then
    // the splash's) parses the locale's whole compose table each time: a large part of the
    // start-up. An empty table, unless the user chose one; nothing else reads it. Not on
    // Wayland, whose keyboard library takes an empty table for a broken one and says so.
    if (!WaylandAsked()) setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
        return false;
    }
    // Every frame is drawn in memory: on X the window's own shared-memory image is the fastest
    // way to show it. Left to itself SDL would show it there through OpenGL, which means
    // destroying the window at the first flip to make it again with a GL visual (a visible
    // flicker, and a window id that changes under the desktop's feet) and loading a GL driver
    // for nothing. A Wayland window has no such image of its own: there SDL's way, through
    // its renderer, is the only one.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "wayland") != 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return true;
}

bool HasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver) return std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    const char* env = std::getenv("SDL_VIDEODRIVER");
    return !(env && (std::strcmp(env, "dummy") == 0 || std::strcmp(env, "offscreen") == 0));
}

bool OpenDisplay(std::string& why) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!StartVideo(why)) return false;
    // Without a desktop SDL may settle for a driver that shows nothing (a console or an
    // off-screen one): the program would then run with no window at all. Only the tests ask
    // for the off-screen driver, by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool desktop =
        driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0);
    const bool requested = driver && asked && *asked && std::strstr(asked, driver) != nullptr;
    if (!desktop && !requested) {
        why = std::string("aucun bureau graphique (pilote ") + (driver ? driver : "aucun") + ")";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

} // namespace mz
