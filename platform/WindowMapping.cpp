#include "platform/WindowMapping.h"

#include "platform/QuitRequest.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace mz {

namespace {

bool Mapped(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

// A window manager answers within a few milliseconds once it runs: a request not answered
// after this long is taken as lost and made again.
constexpr Uint32 AskAgainMs = 250;
constexpr Uint32 StepMs = 5;

} // namespace

void ShowWindowSurely(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) && SDL_GetWindowWMInfo(window, &info) &&
        info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        const Window xwindow = info.info.x11.window;
        for (Uint32 waited = 0; !Mapped(display, xwindow) && !QuitRequested(); waited += StepMs) {
            if (waited % AskAgainMs == 0) {
                XMapRaised(display, xwindow);
                XFlush(display);
            }
            SDL_Delay(StepMs);
        }
        if (!Mapped(display, xwindow)) return; // ending: SDL's wait would never end either
    }
    SDL_ShowWindow(window);
}

} // namespace mz
