// mz_bare_window: the floor of a start-up. A bare SDL program that opens a window of the
// program's size, as the program opens its own (borderless, shown once drawn), paints one
// frame and waits for the end (a quit request or SIGTERM). Nothing read, nothing decoded.
//
//   mz_bare_window [TITLE]
#include <SDL.h>

int main(int argc, char** argv) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // As the program itself shows its window: drawn into directly, with no OpenGL probed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow(argc > 1 ? argv[1] : "bare window",
                                          SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 801, 600,
                                          SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (!window) return 1;
    SDL_ShowWindow(window);
    SDL_Surface* screen = SDL_GetWindowSurface(window);
    if (!screen) return 1;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0xFF, 0xFF, 0xFF));
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
