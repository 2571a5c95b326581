// File-system helpers. Resource paths are written as the program's fixed relative parts
// ("\res\sc1\S_clr.bmp"); each component is matched without regard to letter case against what
// exists, so "Sc1" and "sc1", "_bin" and "_Bin" reach the same file.
#pragma once

#include <string>
#include <vector>

namespace mz {

// The folder of the running executable, without a trailing separator.
std::string ExecutableDir();

// appDir followed by `relative` (separators '\' or '/'), each existing component replaced by its
// spelling on disk when it differs only in letter case. Components that do not exist are kept
// as given, so a file to be created lands in its existing folder under the name given.
std::string ResolvePath(const std::string& appDir, const std::string& relative);

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates the folder and any missing parents; reports nothing (like the platform routine it
// stands for). Answers whether the folder exists afterwards.
bool ForceDirectories(const std::string& path);

// Whether this process may create files in the folder.
bool FolderWritable(const std::string& path);
// The user's home folder: $HOME when it is an absolute path, else the one the password
// database gives the account (HOME empty or unset, as under some service managers), never a
// shared folder such as /tmp where other accounts could read or plant drawings. Throws
// EPlatformError when neither says.
std::string HomeFolder();
// The user's folders for settings and for data ($XDG_CONFIG_HOME, $XDG_DATA_HOME, with their
// usual defaults under $HOME), followed by "/<application>".
std::string UserConfigFolder(const std::string& application);
std::string UserDataFolder(const std::string& application);
// The user's folder for what a program keeps between runs ($XDG_STATE_HOME, by default
// ~/.local/state), followed by "/<application>".
std::string UserStateFolder(const std::string& application);
// The system-wide folders for settings, most important first: each absolute entry of
// $XDG_CONFIG_DIRS (by default /etc/xdg), followed by "/<application>".
std::vector<std::string> SystemConfigFolders(const std::string& application);

// ASCII-only case folding, enough for the program's file and picture names.
std::string LowerAscii(std::string s);
bool SameTextAscii(const std::string& a, const std::string& b);

} // namespace mz
