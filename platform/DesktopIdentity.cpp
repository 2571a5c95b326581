#include "platform/DesktopIdentity.h"

#include "platform/Paths.h"
#include "platform/ProgramTree.h"

namespace mz {

const char* const WindowClass = "org.mazurelle.Mazurelle";

std::string IconPath() {
    // Wherever the resource tree is: beside the program, or in an installation's data folder.
    return ResolvePath(FindProgramTree().Folder, "\\res\\ui\\icon-64.png");
}

} // namespace mz
