// The program's message boxes and what its FLTK windows share: FLTK's own alert box in the
// desktop's light style with the error or warning icon and French labels, the program's window
// class and icon, and the watch that lets a quit or raise request reach a waiting dialog.
#pragma once

#include <string>

namespace mz {

enum class TBoxIcon { biError, biWarning };

// A modal box with one OK button. False when no display can show it (the caller then writes
// the message where it can).
bool ShowMessageBox(TBoxIcon icon, const std::string& caption, const std::string& text);

// The look, class and icon of the program's FLTK windows, and the watch below; done once,
// before the first FLTK window is shown.
void PrepareDesktopWindows();

} // namespace mz
