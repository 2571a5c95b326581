#include "platform/UserPictures.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

#include <cstdlib>
#include <optional>
#include <sstream>

namespace mz {

namespace {

// The file holds a dozen lines; anything far beyond is not one to take the memory of.
constexpr std::size_t MaxUserDirsFileBytes = std::size_t{1} << 20;

// A value as the file writes it: in double quotes, with backslash escapes, starting either
// with "$HOME" or with "/". Anything else is no path for us.
std::string PathFromQuoted(const std::string& value, const std::string& home) {
    if (value.size() < 2 || value.front() != '"') return {};
    std::string raw;
    bool closed = false;
    for (size_t i = 1; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\' && i + 1 < value.size()) {
            raw += value[++i];
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            raw += c;
        }
    }
    if (!closed) return {};
    const std::string homeVariable = "$HOME";
    if (raw.compare(0, homeVariable.size(), homeVariable) == 0 &&
        (raw.size() == homeVariable.size() || raw[homeVariable.size()] == '/'))
        return home + raw.substr(homeVariable.size());
    if (!raw.empty() && raw.front() == '/') return raw;
    return {};
}

} // namespace

std::string PicturesFolderFromUserDirs(const std::string& text, const std::string& home) {
    const std::string key = "XDG_PICTURES_DIR=";
    std::string found;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size(), key) != 0) continue;
        // The file is read by the shell too: the last setting holds.
        const std::string path = PathFromQuoted(line.substr(start + key.size()), home);
        if (!path.empty()) found = path;
    }
    return found;
}

std::string UserPicturesFolder() {
    const std::string home = HomeFolder();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config =
        configHome && configHome[0] == '/' ? std::string(configHome) : home + "/.config";
    // The desktop's file, not ours: one that cannot be read counts as not set, as it does for
    // the shell scripts that read it, and the picture still goes to the usual folder.
    std::optional<std::string> text;
    try {
        text = ReadWholeTextIfPresent(config + "/user-dirs.dirs", MaxUserDirsFileBytes);
    } catch (const EPlatformError&) {
    }
    if (text) {
        const std::string fromFile = PicturesFolderFromUserDirs(*text, home);
        if (!fromFile.empty()) return fromFile;
    }
    const char* variable = std::getenv("XDG_PICTURES_DIR");
    if (variable && variable[0] == '/') return variable;
    return home + "/Pictures";
}

} // namespace mz
