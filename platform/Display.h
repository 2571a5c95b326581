// The display the program shows itself on: SDL's video started with the program's settings,
// and whether it is a real desktop or the off-screen driver of the tests.
#pragma once

#include <string>

namespace mz {

// Starts SDL's video with the program's settings; false with SDL's reason when it cannot.
bool StartVideo(std::string& why);
// Whether a real display is there (not the off-screen driver of the tests).
bool HasRealDisplay();
// Opens the display; false (with the reason in `why`) when no display can be opened.
bool OpenDisplay(std::string& why);

} // namespace mz
