// The configuration gate at the start of the program: "CONFIG" as first argument asks for the
// display settings and ends the run; until the settings say how to show the program, nothing
// starts. They say it when the user has a settings file of their own, or when the system-wide
// files (a school's, for every account) answer both questions.
#include "ui/Scenes.h"

#include "platform/ConfigDialog.h"
#include "platform/Paths.h"
#include "platform/Settings.h"

#include <sys/stat.h>

namespace mz {

namespace {
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void RunConfigDialog(const std::string& settingsPath, const std::string& bannerPath,
                     const TConfigLocks& locks) {
    TfrmConfig frmConfig(settingsPath, bannerPath, locks);
    frmConfig.ShowModal(); // what the dialog answers is not looked at: only the file counts
}

// The display settings a school's file locks, with the values that hold: read from the
// system-wide files alone, since the user's file can neither lock nor change them (and one
// that cannot be read must not stop the dialog that could write it).
TConfigLocks DisplayLocks(const TSettings& settings) {
    TConfigLocks locks;
    if (settings.Locked(SettingsSection, KeyWindowed))
        locks.Windowed = settings.ReadBool(SettingsSection, KeyWindowed, true);
    if (settings.Locked(SettingsSection, KeyDepth))
        locks.Depth = settings.ReadInteger(SettingsSection, KeyDepth, 32);
    return locks;
}

const char* const DisplayLockedText =
    "L'affichage de Mazurelle est réglé pour tous les comptes de cet ordinateur, dans les "
    "réglages du système : il ne peut pas être changé ici.";
} // namespace

std::string TfrmScenes::SettingsPath() const {
    return SettingsFileIn(FSettingsDir);
}

TSettings TfrmScenes::ReadSettings() const {
    std::vector<std::string> folders{FSettingsDir};
    folders.insert(folders.end(), FSharedSettingsDirs.begin(), FSharedSettingsDirs.end());
    return TSettings::FromFolders(folders);
}

namespace {
// Something other than a file (or a link) at the settings name, a folder or a FIFO, can be
// neither read nor written: asking would go round for ever, so the start goes on with the
// defaults, and FormCreate says why.
bool NoFileCanBeThere(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode);
}
} // namespace

bool TfrmScenes::DisplayQuestionsAnswered() const {
    if (FileExists(SettingsPath()) || NoFileCanBeThere(SettingsPath())) return true;
    const TSettings settings = ReadSettings();
    // A key the school locks is answered too, by its default when the school gives no value:
    // the user could not change it anyway.
    auto answered = [&](const char* key) {
        return settings.Holds(SettingsSection, key) || settings.Locked(SettingsSection, key);
    };
    return answered(KeyWindowed) && answered(KeyDepth);
}

void TfrmScenes::ConfigurationGate() {
    // Only the first argument counts; the others are left alone.
    if (!FArgs.empty() && UpperAscii(FArgs[0]) == "CONFIG") {
        const TConfigLocks locks = DisplayLocks(TSettings::FromFolders(FSharedSettingsDirs, 0));
        if (locks.Windowed && locks.Depth) // nothing the dialog could change: nothing written
            ShowConfigWarning("Configuration", DisplayLockedText);
        else
            RunConfigDialog(SettingsPath(), ResPath("\\res\\ui\\banner.bmp"), locks);
        FMode = smQuit;
    }
    // The first-run loop. A run that first came for "CONFIG" but had to pass through here
    // goes on as a normal start, with what was just chosen.
    while (!DisplayQuestionsAnswered()) {
        // Headless with no stand-in for the user, nobody could ever answer: start with the
        // defaults rather than wait forever.
        if (!ConfigPromptsAvailable()) break;
        ShowConfigWarning("Avertissement", "C'est le premier lancement de Mazurelle.\n"
                                           "Vous devez configurer les options d'affichage");
        RunConfigDialog(SettingsPath(), ResPath("\\res\\ui\\banner.bmp"),
                        DisplayLocks(TSettings::FromFolders(FSharedSettingsDirs, 0)));
        FMode = smNone;
    }
}

} // namespace mz
