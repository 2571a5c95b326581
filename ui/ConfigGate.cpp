// The configuration gate at the start of the program.
#include "ui/Scenes.h"

namespace mz {

void TfrmScenes::ConfigurationGate() {}

} // namespace mz
