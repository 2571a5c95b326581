// Requests that reach the program from outside its windows: the desktop asking it to end
// (SIGTERM at log-out, SIGINT from a terminal, SIGHUP), and a second start asking it to come
// to the front. They are taken by one thread of their own, so they are seen whatever loop the
// program is in: its own, a dialog's or a message box's.
#pragma once

#include <csignal>

namespace mz {

// The signal a second start sends to bring the running copy to the front.
constexpr int RaiseSignal = SIGUSR1;

// Blocks the signals above in the calling thread (and so in every thread made after it) and
// starts the thread that waits for them. Called first thing in the program, before any library
// makes a thread of its own that the signals could land in.
void WatchQuitSignals();

bool QuitRequested();
// Asks the program to end: the flag above, and a quit event that wakes the main loop.
void RequestQuit();
// Whether a second start asked for the window since the last call.
bool TakeRaiseRequest();

// Ends the process at once with success. For a quit request met while a dialog or a box waited
// for an answer: nothing is being written then, and the display closes the program's windows
// with its connection.
[[noreturn]] void EndOnQuitRequest();

} // namespace mz
