#include "platform/QuitRequest.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace mz {

namespace {
std::atomic<bool> Quit{false};
std::atomic<bool> Raise{false};

sigset_t WatchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP, RaiseSignal})
        sigaddset(&set, s);
    return set;
}

// The drawing is kept after every change, so an ending the main loop does not reach in time
// (stuck in the window system, a box, a long task) loses nothing a second could have saved.
constexpr int QuitGraceMs = 800;

// Called on the signal thread after a quit request: the main loop normally ends the program
// well within the grace; if it has not, the process ends here.
void EndUnlessEndedBy(int ms) {
    std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::fprintf(stderr, "Mazurelle : fin demandée, le programme ne répondait pas.\n");
        EndOnQuitRequest();
    }).detach();
}

// Wakes the main loop; harmless before the event queue exists (the flags are read anyway).
void WakeMainLoop(Uint32 type) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}
} // namespace

void WatchQuitSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        // SDL would otherwise install handlers of its own that only its event loop sees.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        const sigset_t set = WatchedSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread([set] {
            for (;;) {
                int signal = 0;
                if (sigwait(&set, &signal) != 0) continue;
                if (signal == RaiseSignal) {
                    Raise = true;
                    WakeMainLoop(SDL_USEREVENT);
                } else {
                    RequestQuit();
                    EndUnlessEndedBy(QuitGraceMs);
                }
            }
        }).detach();
    });
}

bool QuitRequested() {
    return Quit;
}

void RequestQuit() {
    Quit = true;
    WakeMainLoop(SDL_QUIT);
}

bool TakeRaiseRequest() {
    return Raise.exchange(false);
}

void EndOnQuitRequest() {
    std::fflush(nullptr);
    _exit(0);
}

} // namespace mz
