/*
 * Turns the manifest text into entries, one for each line that is neither blank nor a comment, in
 * line order; the built-in text is parsed once and shared.
 */
#include "ui/InterfaceManifest.h"

#include <sstream>
#include <stdexcept>

namespace mz {

extern const char* const InterfaceManifestText; // written by the build from the manifest

namespace {
TColor ParseHex(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') throw std::runtime_error("colour must be #rrggbb: " + s);
    const unsigned long v = std::stoul(s.substr(1), nullptr, 16);
    // Red and blue change places, since TColor keeps red in the low byte: #ff8000 gives 0x0080FF.
    return static_cast<TColor>((v >> 16 & 0xFF) | (v & 0xFF00) | (v & 0xFF) << 16);
}
} // namespace

std::vector<TInterfaceEntry> ParseInterfaceManifest(const std::string& text,
                                                    const std::string& where) {
    std::vector<TInterfaceEntry> entries;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        TInterfaceEntry e;
        std::string transparent, key, render;
        // A blank line has no first word, so it is skipped as a comment is.
        if (!(ss >> e.Name) || e.Name[0] == '#') continue;
        if (!(ss >> e.File >> transparent >> key >> render))
            throw std::runtime_error(where + ": incomplete line: " + line);
        e.Transparent = transparent == "1";
        e.Key = ParseHex(key);
        // Any other word reads as not crisp, without an error.
        e.Crisp = render == "crisp";
        entries.push_back(e);
    }
    return entries;
}

const std::vector<TInterfaceEntry>& InterfaceManifest() {
    // A parse that throws leaves this unset, so the next call parses again.
    static const std::vector<TInterfaceEntry> entries =
        ParseInterfaceManifest(InterfaceManifestText, "tools.manifest");
    return entries;
}

} // namespace mz
