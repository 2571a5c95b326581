// When the drawing in progress is written to its keeping folder (document/KeptDrawing.h):
// soon after each change, once the frame showing it is on screen, at most about once a second
// while changes keep coming, and at the end of the run.
#pragma once

#include "document/KeptDrawing.h"
#include "platform/Bitmap.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mz {

// The coalescing of the keeps: the first change after a quiet second is kept at once, the
// following ones a second after the keep before, so a power cut loses at most about a second
// and a long drag writes once a second rather than at every step.
class TKeepSchedule {
  public:
    using TClock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds MinInterval{1000};

    void Changed(TClock::time_point now);
    // When the pending keep is due; nothing when no keep waits.
    std::optional<TClock::time_point> Due() const { return FDue; }
    // The milliseconds until it is due (0 when it is), -1 when nothing waits.
    int MillisecondsUntilDue(TClock::time_point now) const;
    void Kept(TClock::time_point now);

  private:
    std::optional<TClock::time_point> FDue;
    std::optional<TClock::time_point> FLastKeep;
};

// What was last kept (or read at the start), to tell whether the drawing changed since: its
// text, its canvas (a copy sharing the pixels until the drawing paints them) and the choices.
class TKeptSnapshot {
  public:
    bool Holds(const TDrawing& drawing, const TKeptChoices& choices) const;
    void Take(const TDrawing& drawing, const TKeptChoices& choices);

  private:
    bool FTaken = false;
    std::vector<std::uint8_t> FText;
    Bitmap FCanvas;
    TKeptChoices FChoices;
};

// The keeping of one run: where, when, and what was kept last.
struct TKeeping {
    std::string Folder;
    bool Active =
        false; // from the start-up's end (a failed start keeps nothing over a kept drawing)
    TKeepSchedule Schedule;
    TKeptSnapshot Last;
    std::string LastFailure; // reported once on the error output, until a keep succeeds
};

} // namespace mz
