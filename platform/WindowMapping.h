// Showing the main window when a window manager starts at the same moment as the program (a
// kiosk session starts both together).
//
// SDL shows a window by asking for it to be mapped and then waiting, with no time limit, for
// the X server to say it is. A window manager that is still starting takes the request over
// (it has selected the root window's redirection) but may drop it while it sets itself up: the
// window is then never mapped and the wait never ends. Here the map is asked for again until
// the window is mapped, and only then is SDL told to show it, which it then does at once.
#pragma once

struct SDL_Window;

namespace mz {

// SDL_ShowWindow, without its endless wait. A quit request ends the wait; the window is then
// left as it is.
void ShowWindowSurely(SDL_Window* window);

} // namespace mz
