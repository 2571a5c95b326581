#include "ui/KeptDrawing.h"

#include "document/DrawingFile.h"

namespace mz {

void TKeepSchedule::Changed(TClock::time_point now) {
    if (FDue) return; // the keep already waiting takes this change too
    FDue = FLastKeep && now < *FLastKeep + MinInterval ? *FLastKeep + MinInterval : now;
}

int TKeepSchedule::MillisecondsUntilDue(TClock::time_point now) const {
    if (!FDue) return -1;
    if (*FDue <= now) return 0;
    // Rounded up, so a wake-up never comes before the keep is due.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*FDue - now).count());
}

void TKeepSchedule::Kept(TClock::time_point now) {
    FDue.reset();
    FLastKeep = now;
}

bool TKeptSnapshot::Holds(const TDrawing& drawing, const TKeptChoices& choices) const {
    if (!FTaken || !(choices == FChoices)) return false;
    if (drawing.Canvas ? !drawing.Canvas->SamePixels(FCanvas) : !FCanvas.Empty()) return false;
    return DrawingFileBytes(drawing) == FText;
}

void TKeptSnapshot::Take(const TDrawing& drawing, const TKeptChoices& choices) {
    FTaken = true;
    FText = DrawingFileBytes(drawing);
    FCanvas = drawing.Canvas ? *drawing.Canvas : Bitmap();
    FChoices = choices;
}

} // namespace mz
