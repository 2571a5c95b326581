#pragma once

namespace mz {

// The screens, numbered as they are compared throughout (there is no 3); smNone shows nothing
// (before the start and while the configuration gate runs).
enum class TScreenMode : int {
    smNone = -1,
    smCompose = 1,
    smColour = 2,
    smPrint = 4,
    smSave = 5,
    smLoad = 6,
    smAbout = 7,
    smQuit = 8,
};
using enum TScreenMode;

} // namespace mz
