// Where the program finds its resource tree (res/): beside itself in a build folder or a copy
// run from a USB stick, or in the shared data folder of an installation (<prefix>/bin/mazurelle
// with <prefix>/share/mazurelle/res).
#pragma once

#include <string>

namespace mz {

struct TProgramTree {
    std::string Folder; // the folder that holds res/, without a trailing separator
    bool Installed;     // found in the installation's data folder, never written by the program
};

// Looks beside the executable first, then in the installation's data folder; when neither
// holds res/, the executable's folder (the start-up then names what is missing).
TProgramTree FindProgramTree();
// The same, from a given executable folder (for tests).
TProgramTree FindProgramTree(const std::string& executableDir);

} // namespace mz
