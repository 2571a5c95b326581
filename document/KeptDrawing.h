// The drawing in progress, kept between runs: whatever ends the program (the door, a log-out,
// a kill, a power cut), the next start finds the drawing as the child left it.
//
// It is a folder of its own holding a drawing file (drw.drw and its canvas drw.bmp, as a save
// slot holds them) and the screen's choices (kept.ini: the look in use and the selectors),
// replaced whole at each keep (platform/FileTransaction.h), so a kill at any moment leaves the
// previous keep or the new one.
#pragma once

#include "document/Drawing.h"
#include "document/Regions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mz {

// What the composition screen showed besides the drawing.
struct TKeptChoices {
    TPictureStyle Look = psColour;
    std::int32_t SceneIndex = 0;  // the scene selector
    std::int32_t ObjectIndex = 0; // the object selector
    bool operator==(const TKeptChoices&) const = default;
};

// Replaces the folder's contents by the drawing and the choices; the folder and its parents
// are made when missing, and a link at the folder's name is replaced, never followed. Throws
// EPlatformError naming the folder when it cannot be written; what was kept stays as it was.
void KeepDrawing(const std::string& folder, const TDrawing& drawing, const TKeptChoices& choices);

// Reads what the folder keeps into `drawing` (a new, empty drawing) and `choices`. Answers
// false, changing nothing, when nothing is kept there (no folder, or a link at its name: what
// it points to is not the program's). Throws EPlatformError naming the file at fault when the
// kept drawing cannot be read, as ReadDrawing does.
bool ReadKeptDrawing(const std::string& appDir, const std::string& folder, TDrawing& drawing,
                     TKeptChoices& choices);

// Moves a kept drawing that cannot be read out of the way, under a name of its own beside it,
// and answers that name: nothing the child made is deleted. Throws when it cannot be moved.
std::string SetKeptDrawingAside(const std::string& folder);

} // namespace mz
