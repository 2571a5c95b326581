// The interface as the program puts it together, checked against the rectangles where the
// program tests the pointer: no button may drift off its hit area. Also layout sheets of the
// six screens, to look at.
#pragma once

#include <string>
#include <vector>

namespace mz::art {

// Everything wrong with the interface library of the resource tree `res`, as readable
// sentences; empty when every hit area lies on its button. The screens are those the program
// shows over that tree. Throws when the program cannot start there.
std::vector<std::string> CheckLayout(const std::string& res);

// The layout sheets of the six screens from the resource tree `res`: "<screen>.png" as the
// child sees it, with a sample drawing, and "<screen>-areas.png" with every hit area outlined
// in red (dashed where only a tooltip answers). Returns the files written; throws on failure.
std::vector<std::string> WriteLayoutSheets(const std::string& res, const std::string& outDir);

// The two subcommands of mazurelle-art: exit codes, messages on stdout and stderr.
int LayoutSheetsCommand(const std::string& res, const std::string& outDir);
int CheckLayoutCommand(const std::string& res);

} // namespace mz::art
