#include "platform/Application.h"
#include "platform/Heap.h"

#include "platform/Error.h"
#include "platform/MessageBox.h"
#include "platform/QuitRequest.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace mz {

TApplication& TApplication::Instance() {
    static TApplication app;
    return app;
}

void TApplication::Guard(const std::function<void()>& handler, TEventKind kind) {
    if (kind == TEventKind::Action) FLastRedrawFailure.clear();
    bool failed = false;
    try {
        handler();
    } catch (const std::exception& e) {
        const std::string message = DescribeFailure(e);
        if (kind == TEventKind::Redraw && message == FLastRedrawFailure) return;
        if (kind == TEventKind::Redraw) FLastRedrawFailure = message;
        ShowErrorBox(message);
        failed = true;
    }
    if (kind == TEventKind::Action && FForm) FForm->ActionDone();
    // The box took the focus; giving it back activates the main window again. That
    // activation must never itself start another one.
    if (failed && FForm && !FActivating && HasRealDisplay()) {
        FActivating = true;
        try {
            FForm->FormActivate();
        } catch (const std::exception& e) {
            ShowErrorBox(DescribeFailure(e));
        }
        FActivating = false;
    }
}

namespace {
TMouseButton ButtonOf(Uint8 b) {
    if (b == SDL_BUTTON_RIGHT) return TMouseButton::mbRight;
    if (b == SDL_BUTTON_MIDDLE) return TMouseButton::mbMiddle;
    return TMouseButton::mbLeft;
}
// Pointer reports can come faster than frames are drawn (a fast mouse, a large screen): of a
// run of moves already waiting, only the last is drawn, one frame for the lot.
void TakeQueuedMoves(SDL_Event& e) {
    if (e.type != SDL_MOUSEMOTION) return;
    SDL_PumpEvents();
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_MOUSEMOTION)
        SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

int KeyOf(SDL_Keycode k) {
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    if (k >= 'a' && k <= 'z') return k - 'a' + 'A';
    return static_cast<int>(k);
}
} // namespace

bool TApplication::MapPointer(int& x, int& y, TPointer what, Uint8 button) {
    const TViewport v = FSurface ? FSurface->Viewport() : FitSurface(SurfaceWidth, SurfaceHeight);
    const unsigned bit = 1u << (button & 31);
    const bool onPicture = v.Contains(x, y);
    switch (what) {
    case TPointer::Press:
        // The border around a scaled picture is not part of it: a press there does nothing,
        // as a press beside a window does nothing to the window.
        if (!onPicture) return false;
        FHeld |= bit;
        break;
    case TPointer::Release:
        if (!(FHeld & bit)) return false;
        FHeld &= ~bit;
        break;
    case TPointer::Move:
        // While a button pressed on the picture is held the pointer follows past its edge at
        // the same scale, as it follows past a window's edge.
        if (!onPicture && !FHeld) return false;
        break;
    }
    v.ToSurface(x, y, x, y);
    return true;
}

void TApplication::Dispatch(const void* p) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(p);
    IFormEvents& f = *FForm;
    int x = 0, y = 0;
    switch (e.type) {
    case SDL_QUIT:
        if (QuitRequested() || f.CloseQuery()) Close();
        break;
    case SDL_MOUSEBUTTONDOWN:
        x = e.button.x, y = e.button.y;
        if (MapPointer(x, y, TPointer::Press, e.button.button))
            Guard([&] { f.MouseDown(ButtonOf(e.button.button), x, y); });
        break;
    case SDL_MOUSEBUTTONUP:
        x = e.button.x, y = e.button.y;
        if (MapPointer(x, y, TPointer::Release, e.button.button))
            Guard([&] { f.MouseUp(ButtonOf(e.button.button), x, y); });
        ReturnFreedMemory();
        break;
    case SDL_MOUSEMOTION:
        x = e.motion.x, y = e.motion.y;
        if (MapPointer(x, y, TPointer::Move, 0))
            Guard([&] { f.MouseMove(x, y); }, TEventKind::Redraw);
        break;
    case SDL_KEYDOWN:
        // A combination is told when its last key goes down: the modifiers may be let go first.
        if (!e.key.repeat)
            Guard([&] {
                f.KeyDown(KeyOf(e.key.keysym.sym), {(e.key.keysym.mod & KMOD_SHIFT) != 0,
                                                    (e.key.keysym.mod & KMOD_CTRL) != 0});
            });
        break;
    case SDL_KEYUP:
        Guard([&] { f.KeyUp(KeyOf(e.key.keysym.sym)); });
        ReturnFreedMemory();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
            Guard([&] { f.FormPaint(); }, TEventKind::Redraw);
        // A new size shows the same picture at the new scale.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) f.WindowResized();
        break;
    default:
        break;
    }
    if (TakeRaiseRequest() && FSurface) FSurface->BringToFront();
}

void TApplication::Run(IFormEvents& form) {
    FForm = &form;
    FHeld = 0;
    if (QuitRequested()) Close();
    if (!FClosing) Guard([&] { form.FormActivate(); });
    StartupMark("activated");
    if (!FClosing) Guard([&] { form.FormPaint(); });
    StartupMark("first-frame");
    if (!FClosing) Guard([&] { form.FirstFrameShown(); });
    // What the start-up let go of stays in the heap for reuse until the first frame is out.
    SettleHeapAfterStartUp();
    SDL_Event e;
    // The wait wakes for every event, a quit request among them (pushed by the signal's thread
    // once the queue exists; one that came earlier is seen by the loop's own test), and
    // otherwise sleeps: an idle program wakes for nothing.
    while (!FClosing && !QuitRequested()) {
        // Work waiting for its moment (the drawing kept after a change) runs once the frame is
        // out; only while some waits does the wait have a deadline of its own.
        const int due = form.PendingWorkDue();
        if (due == 0) {
            form.RunPendingWork();
            continue;
        }
        if (SDL_WaitEventTimeout(&e, due)) { // with nothing due (-1), no timeout at all
            TakeQueuedMoves(e);
            Dispatch(&e);
        }
    }
    FForm = nullptr;
}

void TApplication::ProcessMessages() {
    if (!FForm || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e;
    while (!FClosing && SDL_PollEvent(&e)) {
        TakeQueuedMoves(e);
        Dispatch(&e);
    }
}

void UseRealErrorBox(TSurfaceControl& surface) {
    TApplication::Instance().SetSurface(&surface);
    // Each box is also one line on standard error: what a parent saw can be found again (and
    // is there where no box can be shown).
    SetErrorBoxHandler([](const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", ApplicationTitle, message.c_str());
        ShowMessageBox(TBoxIcon::biError, TApplication::Instance().Title, message);
    });
}

void StartupMark(const char* step) {
    static const bool tracing = std::getenv("MAZURELLE_STARTUP_TRACE") != nullptr;
    if (!tracing) return;
    timespec wall{}, cpu{};
    clock_gettime(CLOCK_REALTIME, &wall);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "mazurelle-startup %s %lld %lld\n", step,
                 static_cast<long long>(wall.tv_sec) * 1000000000LL + wall.tv_nsec,
                 static_cast<long long>(cpu.tv_sec) * 1000000000LL + cpu.tv_nsec);
}

void ShowWarningBox(const std::string& caption, const std::string& text) {
    if (!ShowMessageBox(TBoxIcon::biWarning, caption, text))
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

} // namespace mz
