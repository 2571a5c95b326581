// The configuration gate at the start of the program: "CONFIG" as first argument asks for the
// display settings and ends the run; without a settings file, nothing starts until there is one.
#include "ui/Scenes.h"

#include "platform/ConfigDialog.h"
#include "platform/Paths.h"

namespace mz {

namespace {
std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void RunConfigDialog(const std::string& settingsPath, const std::string& bannerPath) {
    TfrmConfig frmConfig(settingsPath, bannerPath);
    frmConfig.ShowModal(); // what the dialog answers is not looked at: only the file counts
}
} // namespace

void TfrmScenes::ConfigurationGate() {
    // Only the first argument counts; the others are left alone.
    if (!FArgs.empty() && UpperAscii(FArgs[0]) == "CONFIG") {
        RunConfigDialog(SettingsPath(), ResPath("\\res\\ui\\banner.bmp"));
        FMode = smQuit;
    }
    // The first-run loop. A run that first came for "CONFIG" but had to pass through here
    // goes on as a normal start, with what was just chosen.
    while (!FileExists(SettingsPath())) {
        // Headless with no stand-in for the user, nobody could ever answer: start with the
        // defaults rather than wait forever.
        if (!ConfigPromptsAvailable()) break;
        ShowConfigWarning("Avertissement", "C'est le premier lancement de Mazurelle.\n"
                                           "Vous devez configurer les options d'affichage");
        RunConfigDialog(SettingsPath(), ResPath("\\res\\ui\\banner.bmp"));
        FMode = -1;
    }
}

} // namespace mz
