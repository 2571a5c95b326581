// The user's Pictures folder, where the program leaves a picture of each saved drawing for the
// parents to find, look at and send.
#pragma once

#include <string>

namespace mz {

// As xdg-user-dir PICTURES finds it: XDG_PICTURES_DIR from $XDG_CONFIG_HOME/user-dirs.dirs
// (~/.config/user-dirs.dirs), else from the environment, else $HOME/Pictures. The folder may
// not exist yet.
std::string UserPicturesFolder();

// The value of XDG_PICTURES_DIR in the text of a user-dirs.dirs file, with "$HOME" replaced by
// `home`; empty when the file does not set it (or sets it to something that is no path).
std::string PicturesFolderFromUserDirs(const std::string& text, const std::string& home);

} // namespace mz
