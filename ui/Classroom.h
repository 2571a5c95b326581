// What a school decides once for every pupil, in the settings (often a system-wide file whose
// keys the pupils cannot change): whether the door ends the program, whether and how often it
// prints, a class folder that receives each saved drawing, and how many changes undo takes back.
// Every default keeps the program as it is at home.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Settings.h"

#include <chrono>
#include <optional>
#include <string>

namespace mz {

struct TClassroomRules {
    bool QuitAllowed = true;   // "Quitter": 0, only a grown-up's keys end the program
    bool PrintAllowed = true;  // "Imprimer": 0, the print button sends nothing
    int PrintDelaySeconds = 0; // "DélaiImpression": at most one print every N seconds
    std::string ClassFolder;   // "Dossier": empty, none
    int UndoLevels = 1;        // "Annulations", 1 to 20
};
TClassroomRules ReadClassroomRules(const TSettings& settings);

// The keys a grown-up presses to end the program when the door does not: Shift+Ctrl+Escape,
// which a child does not hit by chance (three keys at both ends of the keyboard).
bool IsGrownUpQuitKey(int key, bool shift, bool ctrl);

// At most one print every `seconds`, counted from the last print sent.
class TPrintPace {
  public:
    using TClock = std::chrono::steady_clock;
    explicit TPrintPace(int seconds = 0) : FSeconds(seconds) {}
    bool Allowed(TClock::time_point now) const;
    void Printed(TClock::time_point now) { FLast = now; }

  private:
    int FSeconds;
    std::optional<TClock::time_point> FLast;
};

// The name a pupil's picture takes in the class folder: the login, the date and the time
// ("lea 2027-01-02 14h05"), made safe for any file system.
std::string ClassPictureStem(const std::string& login, const std::tm& local);
// The login of the user running the program (the password database's, else $LOGNAME/$USER).
std::string LoginName();

// Puts the picture into the class folder as a new file of its own (O_EXCL: another file at
// that name only moves the name on, "lea ... (2).png"; nothing is ever replaced). The folder
// is the school's: it is never made here. Throws EPlatformError naming the file; a file half
// written is removed.
std::string LeaveClassPicture(const Bitmap& picture, const std::string& folder);

} // namespace mz
