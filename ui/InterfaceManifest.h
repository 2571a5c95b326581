// The pictures of the interface library "tools.dxg": one line each in
// assets/interface/tools.manifest, in library order. That file is the one list of them: the
// program carries it compiled in, the artwork builder renders the library from it and the
// layout checks look for every name of it.
#pragma once

#include "platform/Bitmap.h" // TColor

#include <string>
#include <vector>

namespace mz {

struct TInterfaceEntry {
    std::string Name, File; // the library's item name and its SVG source
    bool Transparent = false;
    TColor Key = 0;    // the see-through colour stored with the item
    bool Crisp = true; // anti-aliasing off, exact colours
};

// The lines of a manifest's text ('#' starts a comment line); `where` names it in the message
// of the std::runtime_error thrown for a line that is not complete.
std::vector<TInterfaceEntry> ParseInterfaceManifest(const std::string& text,
                                                    const std::string& where);

// The manifest the program was built with.
const std::vector<TInterfaceEntry>& InterfaceManifest();

} // namespace mz
