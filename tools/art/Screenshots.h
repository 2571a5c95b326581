// Pictures of the program for its README and its software-centre entry, taken from its own
// screens (the form itself, headless, over the built resource tree), so they always show the
// artwork as it is.
#pragma once

#include <string>

namespace mz::art {

// Writes composition.png, colouring.png and gallery.png (801x600) into `outDir`: a composed
// scene, the same scene partly coloured, and the gallery holding four drawings. Exit code;
// messages on stdout and stderr.
int ScreenshotsCommand(const std::string& res, const std::string& outDir);

} // namespace mz::art
