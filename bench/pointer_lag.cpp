// mz_pointer_lag: how long a window goes on drawing after the pointer stops. Sends pointer
// moves to the X server at a steady rate, as a fast mouse reports them, and follows the
// window's drawing from the server's damage reports; once the moves end, waits until the
// window has drawn nothing for two seconds.
//
//   mz_pointer_lag --window ID --x X --y Y [--moves 600] [--rate 1000] [--span 400]
//
// The pointer goes back and forth along a horizontal line of SPAN screen pixels starting at
// (X, Y), one pixel further at each move. Whoever runs it holds a button down first, for a drag
// (xdotool mousedown 1). One line on the standard output:
//   moves=N sent_ms=MS last_drawing_after_ms=MS drawings=N
// sent_ms is how long the sending took; last_drawing_after_ms, the time from the last move
// sent to the last drawing reported in the window (0 when it drew nothing after it).
// Core Xlib and its damage reports only: the moves are pointer warps, which the server
// delivers as motion to the window under the pointer with the buttons held as they are.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct TOptions {
    Window Target = 0;
    int X = -1, Y = -1, Moves = 600, Rate = 1000, Span = 400;
};

bool Parse(int argc, char** argv, TOptions& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--window")
            o.Target = static_cast<Window>(std::strtoul(value, nullptr, 0));
        else if (name == "--x")
            o.X = std::atoi(value);
        else if (name == "--y")
            o.Y = std::atoi(value);
        else if (name == "--moves")
            o.Moves = std::atoi(value);
        else if (name == "--rate")
            o.Rate = std::atoi(value);
        else if (name == "--span")
            o.Span = std::atoi(value);
        else
            return false;
    }
    return o.Target && o.X >= 0 && o.Y >= 0 && o.Moves > 0 && o.Rate > 0 && o.Span > 0;
}

class TDrawings {
  public:
    TDrawings(Display* display, int damageEvents, Window window)
        : FDisplay(display), FDamageEvents(damageEvents) {
        FDamage = XDamageCreate(display, window, XDamageReportRawRectangles);
        XSync(display, False);
        Take(); // whatever was pending before the first move
        Count = 0, Last = 0;
    }
    // Takes the reports that came, noting when the last one did.
    void Take() {
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            if (event.type == FDamageEvents + XDamageNotify) {
                ++Count;
                Last = Now();
            }
        }
    }
    // Waits for reports until `until` (monotonic nanoseconds).
    void TakeUntil(int64_t until) {
        for (;;) {
            Take();
            const int64_t left = until - Now();
            if (left <= 0) return;
            pollfd fd{ConnectionNumber(FDisplay), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left / 1'000'000) + 1);
        }
    }
    long Count = 0;
    int64_t Last = 0;

  private:
    Display* FDisplay;
    int FDamageEvents;
    Damage FDamage = 0;
};

} // namespace

int main(int argc, char** argv) {
    TOptions o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: mz_pointer_lag --window ID --x X --y Y [--moves N] "
                             "[--rate PER_SECOND] [--span PIXELS]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "mz_pointer_lag: cannot open the display\n");
        return 1;
    }
    int damageEvents = 0, damageErrors = 0;
    if (!XDamageQueryExtension(display, &damageEvents, &damageErrors)) {
        std::fprintf(stderr, "mz_pointer_lag: the X server has no DAMAGE extension\n");
        return 1;
    }
    TDrawings drawings(display, damageEvents, o.Target);
    const Window root = DefaultRootWindow(display);
    const int64_t period = 1'000'000'000 / o.Rate, start = Now();
    int64_t lastSent = start;
    for (int k = 0; k < o.Moves; ++k) {
        // A triangle: out along the line and back.
        const int along = k % (2 * o.Span) < o.Span ? k % o.Span : o.Span - k % o.Span;
        XWarpPointer(display, None, root, 0, 0, 0, 0, o.X + along, o.Y);
        XFlush(display);
        lastSent = Now();
        drawings.TakeUntil(start + (k + 1) * period);
    }
    // Done once the window has drawn nothing for two seconds (thirty at most).
    const int64_t quiet = 2'000'000'000;
    for (int64_t seen = -1; seen != drawings.Count && Now() - lastSent < 30'000'000'000;) {
        seen = drawings.Count;
        drawings.TakeUntil(std::max(drawings.Last, lastSent) + quiet);
    }
    const double after = drawings.Last > lastSent ? (drawings.Last - lastSent) / 1e6 : 0.0;
    std::printf("moves=%d sent_ms=%.1f last_drawing_after_ms=%.1f drawings=%ld\n", o.Moves,
                (lastSent - start) / 1e6, after, drawings.Count);
    XCloseDisplay(display);
    return 0;
}
