// The application object: the one event loop of the main window, the dispatcher that turns
// a platform failure into the error box, and the processing of pending events.
#pragma once

#include "platform/Display.h"
#include "platform/Error.h"
#include "platform/Surface.h"

#include <functional>

namespace mz {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_ESCAPE = 0x1B;

// The modifier keys held with a key.
struct TShiftState {
    bool Shift = false, Ctrl = false;
};

// The main form's event handlers, as the loop calls them.
class IFormEvents {
  public:
    virtual ~IFormEvents() = default;
    virtual void FormActivate() = 0;
    virtual void FormPaint() = 0;
    // Once, when the first frame is on screen: what the first frame need not wait for.
    virtual void FirstFrameShown() {}
    virtual void MouseDown(TMouseButton button, int x, int y) = 0;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseUp(TMouseButton button, int x, int y) = 0;
    virtual void KeyUp(int key) = 0;
    // The window was given a new size: the same picture is shown at the new scale.
    virtual void WindowResized() {}
    // After each action handler, failed or not.
    virtual void ActionDone() {}
    // Work the loop does between events once it is due: the milliseconds until then (0: now),
    // or -1 when none waits, and the loop then sleeps until the next event.
    virtual int PendingWorkDue() { return -1; }
    virtual void RunPendingWork() {}
    // A key pressed (not its repeats), with the modifiers held.
    virtual void KeyDown(int key, TShiftState shift) {}
    // The window manager asks the window to close (its close button, Alt+F4): false keeps the
    // program running. Never asked for a quit request (a signal): that always ends it.
    virtual bool CloseQuery() { return true; }
};

class TApplication {
  public:
    static TApplication& Instance();

    std::string Title = ApplicationTitle;

    // Shows the main window (activation, then a paint) and runs until Close or a quit request.
    void Run(IFormEvents& form);
    void Close() { FClosing = true; }
    bool Closing() const { return FClosing; }
    // Forgets a close request (a new run of the loop, or the next test).
    void CancelClose() { FClosing = false; }
    // Dispatches the events already waiting, without waiting for more.
    void ProcessMessages();

    // Runs one handler: a platform failure ends it, shows the error box, and the program goes
    // on; the main window is then activated again, as after any of the program's own boxes.
    // A redraw or a pointer move that fails the same way as the last one shows no new box: a
    // fault met while drawing is reported once, not at every move, until the child acts.
    enum class TEventKind { Action, Redraw };
    void Guard(const std::function<void()>& handler, TEventKind kind = TEventKind::Action);

    // The surface whose window the loop serves: pointer positions are mapped back onto it.
    void SetSurface(TSurfaceControl* surface) { FSurface = surface; }

  private:
    enum class TPointer { Press, Release, Move };
    // Window position to surface position; false when the event is not the surface's.
    bool MapPointer(int& x, int& y, TPointer what, unsigned char button);
    void Dispatch(const void* sdlEvent);
    IFormEvents* FForm = nullptr;
    TSurfaceControl* FSurface = nullptr;
    unsigned FHeld = 0; // buttons pressed on the picture and not yet released
    bool FClosing = false;
    bool FActivating = false;
    std::string FLastRedrawFailure; // reported already; forgotten at the next action
};

// Installs the real error box (error icon, the application title as caption, one OK button)
// and makes the surface the one the main loop serves.
void UseRealErrorBox(TSurfaceControl& surface);
// A warning box with one OK button (first-run configuration).
void ShowWarningBox(const std::string& caption, const std::string& text);

// Where the start-up time goes: with MAZURELLE_STARTUP_TRACE set, each call writes one line
// to the error output, "mazurelle-startup STEP WALL_NS CPU_NS" (wall clock since the epoch,
// processor time of the whole process). bench/startup_external.sh lays them out per step.
void StartupMark(const char* step);

} // namespace mz
