// How the desktop knows the program's windows: the class its desktop entry names and the icon.
#pragma once

#include <string>

namespace mz {

// The window class the desktop entry names (StartupWMClass), so docks group the program's
// windows under its icon; also its application id.
extern const char* const WindowClass;
// The program's icon, 64x64, in its resource tree (found as FindProgramTree finds it).
std::string IconPath();

} // namespace mz
