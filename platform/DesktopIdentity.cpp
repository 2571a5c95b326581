/*
 * Supplies the window class and an icon path resolved from the executable's directory.
 */
#include "platform/DesktopIdentity.h"

#include "platform/Paths.h"

namespace mz {

const char* const WindowClass = "org.mazurelle.Mazurelle";

std::string IconPath() {
    return ResolvePath(ExecutableDir(), "\\res\\ui\\icon-64.png");
}

} // namespace mz
