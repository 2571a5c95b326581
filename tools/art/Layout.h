// The interface as the program puts it together: every picture of "tools.dxg" at the place
// where a screen draws it, with the transparency the program gives it at start-up, and the
// rectangles where the program tests the pointer. Used to check that no button drifts off its
// hit area, and to draw layout sheets of the six screens before the screens themselves exist.
#pragma once

#include "platform/PictureLibrary.h"

#include <string>
#include <vector>

namespace mz::art {

// The 31 names the program looks up in "tools.dxg".
extern const std::vector<std::string> InterfaceNames;

// The transparency the program gives the interface library at start-up: every item but the
// last and those whose name holds "T_" becomes see-through in the colour of its pixel (0, 0).
void PrepareLikeTheProgram(TPictureLibrary& tools);

// Everything wrong with the interface library `tools` (as stored, not yet prepared), as
// readable sentences; empty when every hit area lies on its button.
std::vector<std::string> CheckLayout(const TPictureLibrary& tools);

// The layout sheets of the six screens from the resource tree `res`: "<screen>.png" as the
// child sees it, with a sample drawing, and "<screen>-areas.png" with every hit area outlined
// in red (dashed where only a tooltip answers). Returns the files written; throws on failure.
std::vector<std::string> WriteLayoutSheets(const std::string& res, const std::string& outDir);

// The two subcommands of mazurelle-art: exit codes, messages on stdout and stderr.
int LayoutSheetsCommand(const std::string& res, const std::string& outDir);
int CheckLayoutCommand(const std::string& res);

} // namespace mz::art
