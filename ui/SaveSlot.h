// How the program keeps a drawing in a save slot: the slot's text file and its companion
// bitmap, in the slot's own folder.
#pragma once

#include "document/Drawing.h"

#include <string>

namespace mz {

// Saves `drawing` into slot `slot`, whose text file is at `slotPath`, whole or not at all: a
// kill or a power cut at any moment leaves the slot with one complete drawing, the new one or
// the one before. A failure leaves the slot as it was and names it.
void SaveSlot(const TDrawing& drawing, const std::string& slotPath, int slot);

} // namespace mz
