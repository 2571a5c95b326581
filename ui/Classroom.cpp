/*
 * Reads the school's limits from the settings, applies those on quitting and print pace, and
 * leaves pictures in the class folder. For a picture, the login and the local time make the stem
 * from which TUniqueFile creates the file.
 */
#include "ui/Classroom.h"

#include "document/UndoHistory.h"
#include "platform/Application.h"
#include "platform/PngFile.h"
#include "platform/UniqueFile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace mz {

TClassroomRules ReadClassroomRules(const TSettings& settings) {
    TClassroomRules rules;
    rules.QuitAllowed = settings.ReadBool(SettingsSection, KeyQuit, true);
    rules.PrintAllowed = settings.ReadBool(SettingsSection, KeyPrint, true);
    // A negative delay counts as 0, which lets every print through.
    rules.PrintDelaySeconds = std::max(0, settings.ReadInteger(SettingsSection, KeyPrintDelay, 0));
    rules.ClassFolder = settings.ReadString(SettingsSection, KeyClassFolder, "");
    // A setting of 0 or less still leaves one undo.
    rules.UndoLevels = std::clamp(settings.ReadInteger(SettingsSection, KeyUndoLevels, 1), 1,
                                  TUndoHistory::MaxDepth);
    return rules;
}

bool IsGrownUpQuitKey(int key, bool shift, bool ctrl) {
    return key == VK_ESCAPE && shift && ctrl;
}

bool TPrintPace::Allowed(TClock::time_point now) const {
    // The first print is free. With a delay of 30, a request is refused at 29 seconds and allowed
    // at 30; a refused one does not lengthen the wait, as only Printed moves the time.
    return !FLast || now - *FLast >= std::chrono::seconds(FSeconds);
}

std::string ClassPictureStem(const std::string& login, const std::tm& local) {
    return FileNamePart(login) + " " + DateTimeNamePart(local);
}

std::string LoginName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    // Reached when the password database gives no name; a variable set but empty is passed over
    // too.
    for (const char* name : {"LOGNAME", "USER"})
        if (const char* value = std::getenv(name); value && *value) return value;
    // The numeric user id as a last resort, so the name is never empty.
    return std::to_string(::getuid());
}

std::string LeaveClassPicture(const Bitmap& picture, const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Created outside the try: if this throws, there is no file to discard.
    TUniqueFile file(folder, ClassPictureStem(LoginName(), local), ".png");
    try {
        // Written into the file just made, never renamed over a name: in a folder the whole
        // class writes to, nothing of another pupil's is ever replaced.
        WritePngFile(picture, file.Fd(), file.Path());
        // Closed inside the try, so that an error thrown here also discards the file.
        file.Close();
    } catch (...) {
        file.Discard();
        throw;
    }
    return file.Path();
}

} // namespace mz
