/*
 * Turns the program's relative resource names into paths that exist on disk, and works out the
 * folders for settings, data and state from the environment. Resource lookup tries the spelling as
 * given and searches directories, component by component, only when that path does not exist. The
 * per-user folders come from an XDG variable or, failing that, from a default under the home
 * folder, whose own lookup ends in an error when nothing gives an absolute path. Nothing is
 * cached, so each call sees the environment and the disk as they are then.
 */
#include "platform/Paths.h"

#include "platform/Error.h"

#include <pwd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace mz {

// Only the bytes A to Z change, whatever the locale, so the bytes of accented UTF-8 letters pass
// through and the length stays the same.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool SameTextAscii(const std::string& a, const std::string& b) {
    return a.size() == b.size() && LowerAscii(a) == LowerAscii(b);
}

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path().string();
    return exe.parent_path().string();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DirectoryExists(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// create_directories returns false for a folder that was already there, so the answer comes from
// looking at the folder afterwards.
bool ForceDirectories(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return DirectoryExists(path);
}

bool FolderWritable(const std::string& path) {
    return access(path.c_str(), W_OK) == 0;
}

namespace {
std::string XdgFolder(const char* variable, const char* fallback, const std::string& app) {
    const char* value = std::getenv(variable);
    // The standard says a relative value is to be ignored.
    if (value && value[0] == '/') return std::string(value) + "/" + app;
    // HomeFolder can throw, so it is asked only here: an absolute XDG value works even without a
    // home folder.
    return HomeFolder() + "/" + fallback + "/" + app;
}
} // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    if (const passwd* entry = ::getpwuid(::getuid());
        entry && entry->pw_dir && entry->pw_dir[0] == '/')
        return entry->pw_dir;
    Fail("Le dossier personnel de l'utilisateur est introuvable (HOME n'est pas défini) : "
         "Mazurelle ne sait pas où ranger les dessins.");
}

std::string UserConfigFolder(const std::string& application) {
    return XdgFolder("XDG_CONFIG_HOME", ".config", application);
}
std::string UserDataFolder(const std::string& application) {
    return XdgFolder("XDG_DATA_HOME", ".local/share", application);
}

std::string UserStateFolder(const std::string& application) {
    return XdgFolder("XDG_STATE_HOME", ".local/state", application);
}

std::vector<std::string> SystemConfigFolders(const std::string& application) {
    const char* value = std::getenv("XDG_CONFIG_DIRS");
    const std::string list = value && *value ? value : "/etc/xdg";
    std::vector<std::string> folders;
    size_t start = 0;
    // For "/a::b" the entries are "/a", "" and "b", and only "/a" is kept. The last entry sets
    // start to size + 1, which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        // Relative entries are to be ignored, as for the user's own folders.
        if (!entry.empty() && entry[0] == '/') folders.push_back(entry + "/" + application);
        start = end + 1;
    }
    return folders;
}

namespace {
// The entry of `dir` whose name equals `name` without regard to case; `name` itself when the
// exact spelling exists or nothing matches.
std::string MatchEntry(const std::string& dir, const std::string& name) {
    std::error_code ec;
    // The exact name wins first, so where "Sc1" and "sc1" both exist the directory's order does
    // not decide.
    if (fs::exists(fs::path(dir) / name, ec)) return name;
    const std::string wanted = LowerAscii(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (LowerAscii(entry) == wanted) return entry;
    }
    return name;
}
} // namespace

std::string ResolvePath(const std::string& appDir, const std::string& relative) {
    std::vector<std::string> parts;
    std::string part;
    // The added separator flushes the last component, which would otherwise stay in part.
    for (char c : relative + '/') {
        if (c != '\\' && c != '/') {
            part += c;
            continue;
        }
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
    }
    // Spelled as asked, the path nearly always exists: then every folder on the way does too,
    // each under that very spelling, and one look answers for all of them.
    std::string exact = appDir;
    for (const std::string& p : parts)
        exact += "/" + p;
    std::error_code ec;
    if (fs::exists(exact, ec)) return exact;
    std::string result = appDir;
    // Each step searches the folder already corrected by the one before: with "sc1" on disk,
    // "\res\Sc1" under "/opt/app" gives "/opt/app/res", then "/opt/app/res/sc1".
    for (const std::string& p : parts)
        result += "/" + MatchEntry(result.empty() ? "/" : result, p);
    return result;
}

} // namespace mz
