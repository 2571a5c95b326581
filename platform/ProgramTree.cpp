/*
 * Tests for a res/ folder on disk, first beside the executable, then under the data folder.
 */
#include "platform/ProgramTree.h"

#include "platform/Paths.h"

#include <filesystem>

#ifndef MZ_DATA_FROM_BIN
// Joined to the executable's folder and folded as text: /usr/bin gives /usr/share/mazurelle.
#define MZ_DATA_FROM_BIN "../share/mazurelle"
#endif

namespace mz {

TProgramTree FindProgramTree(const std::string& executableDir) {
    if (DirectoryExists(ResolvePath(executableDir, "res"))) return {executableDir, false};
    const std::string installed =
        (std::filesystem::path(executableDir) / MZ_DATA_FROM_BIN).lexically_normal().string();
    if (DirectoryExists(ResolvePath(installed, "res"))) return {installed, true};
    return {executableDir, false};
}

TProgramTree FindProgramTree() {
    return FindProgramTree(ExecutableDir());
}

} // namespace mz
