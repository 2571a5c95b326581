// mz-e2e-ping WINDOW [SECONDS]: succeeds once the program owning the X window has handled every
// event the X server had sent it when the call began (fails after SECONDS, 20 by default).
//
// The condition needs nothing of the program but what every X program does for its window
// manager: it answers the ping (_NET_WM_PING, sent to the window, answered to the root window)
// from its event loop, in turn with its other events. The first answer shows that the program
// has read every event sent before the ping; those may still wait in its own queue. SDL reads
// the display again only once that queue is empty, so the answer to a second ping, sent after
// the first answer came, shows that everything read before it was handled.
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using TClock = std::chrono::steady_clock;

// Waits for the answer carrying `stamp`; false at the deadline.
bool Answered(Display* display, Atom ping, long stamp, TClock::time_point deadline) {
    for (;;) {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == ClientMessage && e.xclient.format == 32 &&
                static_cast<Atom>(e.xclient.data.l[0]) == ping && e.xclient.data.l[1] == stamp)
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TClock::now());
        if (left.count() <= 0) return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mz-e2e-ping WINDOW [SECONDS]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const auto deadline = TClock::now() + std::chrono::seconds(argc > 2 ? std::atoi(argv[2]) : 20);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask); // where the answers go
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);
    for (long round = 1; round <= 2; ++round) {
        // The stamp tells this call's answers from the window manager's own pings.
        const long stamp = static_cast<long>(getpid()) * 4 + round;
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = stamp;
        e.xclient.data.l[2] = static_cast<long>(window);
        XSendEvent(display, window, False, NoEventMask, &e); // to the window's own program
        XFlush(display);
        if (!Answered(display, ping, stamp, deadline)) return 1;
    }
    XCloseDisplay(display);
    return 0;
}
