// mz_first_frame_watch: launches a program and times, from outside and to the millisecond, its
// launch to its window becoming viewable and then to the first frame painted in it (the program
// has drawn one pixel of the window, and not in black). A watch polled from a shell (xwininfo,
// import) is late by up to one poll, tens of milliseconds on a busy machine, and takes a core
// from the program; here the window and the drawing in it are found from the X server's own
// notifications, as they happen.
//
//   mz_first_frame_watch --title TITLE [--x 320 --y 240] [--log FILE] -- PROGRAM [ARGS...]
//
// On success one line on the standard output, then the watcher ends and the program goes on:
//   pid=PID t0_realtime_ns=NS viewable_ms=MS first_frame_ms=MS
// t0_realtime_ns is the launch on the CLOCK_REALTIME clock, for comparing with times the program
// writes itself. --log sends the program's standard output and error to FILE, so that they stay
// apart from the line. When the program ends first, or after 30 s, the watcher says why on its
// standard error, writes no line and ends with a failure status.
//
// Who owns the program: the process started as the watcher becomes the program (it execs it),
// and the watching goes on in a grandchild. So whoever launched the watcher holds the program's
// pid as its own child: it can send it a signal, wait for it and read its exit status, and the
// program is not killed, nor left a zombie, when the watcher ends. The grandchild (its parent
// ends at once and is reaped before the exec) belongs to init, so the program never finds a child
// it did not make. The X connection is made and the root window watched before the fork, so
// neither costs the program anything and no window of it can be missed; the launch time is taken
// right before the exec and handed to the watcher through a pipe.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int64_t TimeoutNs = 30'000'000'000;

int64_t Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

double Milliseconds(int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

struct TOptions {
    std::string Title;
    int X = 320, Y = 240;
    const char* Log = nullptr;
    char** Program = nullptr;
};

bool ParseOptions(int argc, char** argv, TOptions& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--") {
            if (i + 1 < argc) options.Program = argv + i + 1;
            break;
        }
        if (i + 1 >= argc) return false;
        const char* value = argv[++i];
        if (name == "--title")
            options.Title = value;
        else if (name == "--x")
            options.X = std::atoi(value);
        else if (name == "--y")
            options.Y = std::atoi(value);
        else if (name == "--log")
            options.Log = value;
        else
            return false;
    }
    return options.Program && !options.Title.empty();
}

// A window may go away between the notification that names it and the questions asked about it,
// and a pixel cannot be read while the window is unmapped: those errors only mean "not yet".
int IgnoreVanishedWindows(Display*, XErrorEvent* error) {
    if (error->error_code != BadWindow && error->error_code != BadMatch &&
        error->error_code != BadDrawable)
        std::fprintf(stderr, "mz_first_frame_watch: X error %d on request %d, ignored\n",
                     error->error_code, error->request_code);
    return 0;
}

struct TDisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct TImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
struct TFd {
    int Fd = -1;
    explicit TFd(int fd) : Fd(fd) {}
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    ~TFd() {
        if (Fd >= 0) close(Fd);
    }
};

bool NotBlack(Display* display, Window window, int x, int y) {
    const std::unique_ptr<XImage, TImageDestroyer> image(
        XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap));
    return image && (XGetPixel(image.get(), 0, 0) & 0xFFFFFF) != 0;
}

// The program's windows as the X server reports them: the one with the title, when it becomes
// viewable, and when the program first draws the watched pixel in it.
//
// The pixel's colour alone does not tell: a window made without a background (as SDL makes
// them) shows, until its program draws, whatever the screen held there, here the splash form
// still on top or just closed. The X server's damage reports say when the program itself has
// drawn over the pixel; its colour is read then, and the frame counts once it is not black.
class TFirstFrame {
  public:
    TFirstFrame(Display* display, int damageEvents, std::string title, int x, int y)
        : FDisplay(display), FRoot(DefaultRootWindow(display)), FDamageEvents(damageEvents),
          FTitle(std::move(title)), FName(XInternAtom(display, "_NET_WM_NAME", False)), FX(x),
          FY(y) {
        // Every window made on the root, and every later reparenting (a window manager's frame)
        // and mapping there.
        XSelectInput(display, FRoot, SubstructureNotifyMask);
        XSync(display, False);
    }

    // Takes the notifications that came; true once the frame is painted.
    bool Update() {
        bool mapped = false;
        while (XPending(FDisplay)) {
            XEvent event;
            XNextEvent(FDisplay, &event);
            Take(event, mapped);
        }
        if (!FWindow && mapped) {
            FWindow = Viewable();
            if (FWindow) FViewable = Now(CLOCK_MONOTONIC);
        }
        if (!FWindow || !FDrawnSinceViewable.count(FWindow)) return false;
        FDrawnSinceViewable.erase(FWindow);
        if (!NotBlack(FDisplay, FWindow, FX, FY)) return false;
        FPainted = Now(CLOCK_MONOTONIC);
        return true;
    }

    bool Shown() const { return FWindow != None; }
    int64_t ViewableAt() const { return FViewable; }
    int64_t PaintedAt() const { return FPainted; }

  private:
    void Take(const XEvent& event, bool& mapped) {
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.parent == FRoot) Follow(event.xcreatewindow.window);
            break;
        case DestroyNotify:
            // A program may make its window again (SDL does, for one drawn with OpenGL): the
            // one it showed first is forgotten, and the next one shown is watched.
            FTitled.erase(event.xdestroywindow.window);
            FDrawnSinceViewable.erase(event.xdestroywindow.window);
            if (event.xdestroywindow.window == FWindow) FWindow = None;
            break;
        case PropertyNotify:
            if (event.xproperty.atom == XA_WM_NAME || event.xproperty.atom == FName)
                Recognise(event.xproperty.window);
            break;
        case MapNotify:
        case ReparentNotify:
            mapped = true;
            break;
        default:
            if (event.type == FDamageEvents + XDamageNotify) {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                const XRectangle& area = damage.area;
                if (FX >= area.x && FX < area.x + area.width && FY >= area.y &&
                    FY < area.y + area.height) {
                    FDrawnSinceViewable.insert(damage.drawable);
                }
            }
        }
    }

    void Follow(Window window) {
        // Its title may come later, and its viewability changes with its own mapping, which a
        // window manager's frame hides from the root.
        XSelectInput(FDisplay, window, PropertyChangeMask | StructureNotifyMask);
        // Read after the selection, so a title set in between is not missed.
        Recognise(window);
    }

    void Recognise(Window window) {
        if (!HasTitle(window) || FTitled.count(window)) return;
        FTitled.insert(window);
        // Watched from before it is shown, so that no drawing is missed; every drawing is
        // reported with its rectangle.
        XDamageCreate(FDisplay, window, XDamageReportRawRectangles);
    }

    // The titled window that is viewable (its frame, if any, mapped too), or None.
    Window Viewable() const {
        for (Window window : FTitled) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(FDisplay, window, &attributes) &&
                attributes.map_state == IsViewable)
                return window;
        }
        return None;
    }

    bool HasTitle(Window window) const {
        return Property(window, FName) == FTitle || Property(window, XA_WM_NAME) == FTitle;
    }

    std::string Property(Window window, Atom property) const {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(FDisplay, window, property, 0, 1024, False, AnyPropertyType, &type,
                               &format, &items, &after, &data) != Success)
            return {};
        std::string text;
        if (data && format == 8) text.assign(reinterpret_cast<const char*>(data), items);
        if (data) XFree(data);
        return text;
    }

    Display* FDisplay;
    Window FRoot;
    int FDamageEvents;
    std::string FTitle;
    Atom FName;
    int FX, FY;
    std::set<Window> FTitled;
    std::set<Drawable> FDrawnSinceViewable;
    Window FWindow = None;
    int64_t FViewable = 0, FPainted = 0;
};

struct TLaunch {
    int64_t Monotonic = 0, Realtime = 0;
};

// The program's end shows on this descriptor: the program is not the watcher's child, so it
// cannot be waited for, but a pidfd becomes readable when the process ends.
int WatchEnd(pid_t program) {
    return static_cast<int>(syscall(SYS_pidfd_open, program, 0));
}

int Fail(const char* why) {
    std::fprintf(stderr, "mz_first_frame_watch: %s\n", why);
    return 1;
}

// Waits for events on the X connection or the program's end, at most timeoutMs; false when the
// program has ended.
bool Await(int xFd, int programEnd, int timeoutMs) {
    pollfd fds[2] = {{programEnd, POLLIN, 0}, {xFd, POLLIN, 0}};
    while (poll(fds, 2, timeoutMs) < 0)
        if (errno != EINTR) return true;
    return !(fds[0].revents & POLLIN);
}

int Watch(Display* display, TFirstFrame& frame, pid_t program, int launchPipe) {
    const TFd programEnd(WatchEnd(program));
    if (programEnd.Fd < 0) return Fail("cannot follow the program (pidfd_open)");
    TLaunch launch;
    if (read(launchPipe, &launch, sizeof launch) != sizeof launch)
        return Fail("the program was not launched");
    const int64_t deadline = launch.Monotonic + TimeoutNs;
    while (!frame.Update()) {
        const int64_t left = deadline - Now(CLOCK_MONOTONIC);
        if (left <= 0)
            return Fail(frame.Shown() ? "the window stayed unpainted for 30 s"
                                      : "no viewable window with the title within 30 s");
        // A reply read on the way may have brought notifications with it: those are taken
        // first, as the connection would not wake the wait for them.
        if (XEventsQueued(display, QueuedAlready) > 0) continue;
        if (!Await(ConnectionNumber(display), programEnd.Fd, static_cast<int>(left / 1000000 + 1)))
            return Fail(frame.Shown() ? "the program ended before its first frame"
                                      : "the program ended before its window was shown");
    }
    std::printf("pid=%d t0_realtime_ns=%lld viewable_ms=%.1f first_frame_ms=%.1f\n",
                static_cast<int>(program), static_cast<long long>(launch.Realtime),
                Milliseconds(frame.ViewableAt() - launch.Monotonic),
                Milliseconds(frame.PaintedAt() - launch.Monotonic));
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// In the process that becomes the program: its output where asked, then the launch time for the
// watcher and the exec. Returns only on failure.
void Launch(const TOptions& options, int launchPipe) {
    if (options.Log) {
        const int log = open(options.Log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (log < 0 || dup2(log, STDOUT_FILENO) < 0 || dup2(log, STDERR_FILENO) < 0) {
            std::fprintf(stderr, "mz_first_frame_watch: cannot write %s: %s\n", options.Log,
                         std::strerror(errno));
            return;
        }
        close(log);
    }
    TLaunch launch;
    launch.Monotonic = Now(CLOCK_MONOTONIC);
    launch.Realtime = Now(CLOCK_REALTIME);
    if (write(launchPipe, &launch, sizeof launch) != sizeof launch) return;
    execvp(options.Program[0], options.Program);
    std::fprintf(stderr, "mz_first_frame_watch: cannot run %s: %s\n", options.Program[0],
                 std::strerror(errno));
}

} // namespace

int main(int argc, char** argv) {
    TOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: mz_first_frame_watch --title TITLE [--x X --y Y] "
                             "[--log FILE] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::unique_ptr<Display, TDisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) return Fail("cannot open the display");
    XSetErrorHandler(IgnoreVanishedWindows);
    // The program must not inherit the watcher's connection.
    fcntl(ConnectionNumber(display.get()), F_SETFD, FD_CLOEXEC);
    int damageEvents = 0, damageErrors = 0;
    if (!XDamageQueryExtension(display.get(), &damageEvents, &damageErrors))
        return Fail("the X server has no DAMAGE extension");
    TFirstFrame frame(display.get(), damageEvents, options.Title, options.X, options.Y);

    int launchPipe[2];
    if (pipe2(launchPipe, O_CLOEXEC) < 0) return Fail("no pipe");
    std::fflush(nullptr);
    const pid_t program = getpid();
    const pid_t middle = fork();
    if (middle < 0) return Fail("cannot fork");
    if (middle == 0) {
        // The middle process only makes the watcher and ends, so that the watcher is nobody's
        // child the program knows of.
        const pid_t watcher = fork();
        if (watcher != 0) _exit(watcher < 0 ? 1 : 0);
        close(launchPipe[1]);
        const int status = Watch(display.get(), frame, program, launchPipe[0]);
        std::fflush(nullptr);
        _exit(status);
    }
    close(launchPipe[0]);
    int middleStatus = 0;
    while (waitpid(middle, &middleStatus, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(middleStatus) || WEXITSTATUS(middleStatus) != 0)
        return Fail("cannot fork the watcher");
    Launch(options, launchPipe[1]);
    // Not a return: the display's closing would talk on the connection the watcher now uses.
    _exit(127);
}
