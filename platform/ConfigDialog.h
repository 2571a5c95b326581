// The configuration dialog: window or full screen, and the depth of the full-screen mode.
// TfrmConfig holds the state of its five radio buttons and its handlers, so what the dialog
// does can be exercised without a display; ShowModal puts the real FLTK window on the screen
// and forwards every press to the same handlers.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace mz {

struct TRadioButton {
    bool Checked = false;
    bool Enabled = true;
};

// The display settings a system-wide file locks (see Settings.h), with their locked values: the
// dialog shows them greyed out and never writes them.
struct TConfigLocks {
    std::optional<bool> Windowed; // "Fenêtre"
    std::optional<int> Depth;     // "Couleur": 8, 16 or 32
};

class TfrmConfig {
  public:
    // settingsPath: where OK writes the settings. The dialog never reads that file: it
    // always opens on "Oui" with the depth choices disabled and 32 bits checked, except where
    // `locks` holds a value: that group shows it, greyed out.
    // bannerPath: the title banner (854x148 BMP) shown at the top; may be left out.
    explicit TfrmConfig(std::string settingsPath, std::string bannerPath = {},
                        TConfigLocks locks = {});
    ~TfrmConfig();
    TfrmConfig(const TfrmConfig&) = delete;
    TfrmConfig& operator=(const TfrmConfig&) = delete;

    // "256 (8 bits)", "65536 (16 bits)", "16 millions (32 bits)": one group.
    TRadioButton RadioButton1, RadioButton2, RadioButton3;
    // "Oui", "Non" under "Mode fenêtré": the other group.
    TRadioButton RadioButton4, RadioButton5;

    // ---- the handlers --------------------------------------------------------------------
    // OK: writes "Fenêtre" and "Couleur" (those not locked), then closes. Throws
    // EPlatformError when the file cannot be written (before closing).
    void Button1Click();
    void BitBtn2Click();      // Annuler: closes, writes nothing
    void RadioButton4Click(); // "Oui": the depth choices are disabled, their checks stay
    void RadioButton5Click(); // "Non": the depth choices are enabled, unless locked

    // ---- what the user does, as the window reports it ------------------------------------
    // A click on radio button 1 to 5: ignored when disabled; otherwise it becomes the one
    // checked in its group, and "Oui"/"Non" run their handlers when their check changes.
    void ClickRadio(int index);
    // The OK button: it closes the dialog even when its handler fails, and the failure goes
    // to the error box (like a button whose modal result is set before its handler runs).
    void ClickOK();
    void ClickCancel(); // the Annuler button
    void PressEscape();
    void CloseBox();

    bool Closed() const { return FClosed; }
    const std::string& SettingsPath() const { return FSettingsPath; }
    const std::string& BannerPath() const { return FBannerPath; }
    TRadioButton& Radio(int index); // 1 to 5

    // Shows the dialog modally until it closes. With a stand-in installed (tests), the stand-in
    // plays the user; otherwise the real window on the display.
    void ShowModal();

  private:
    void Close() { FClosed = true; }
    std::string FSettingsPath;
    std::string FBannerPath;
    TConfigLocks FLocks;
    bool FClosed = false;
};

// Who answers the first-run warning and the dialog. Left empty, the real boxes are shown on
// the display. Tests install a scripted user; the previous prompts are returned.
struct TConfigPrompts {
    std::function<void(const std::string& caption, const std::string& text)> Warning;
    std::function<void(TfrmConfig&)> Dialog;
};
TConfigPrompts SetConfigPrompts(TConfigPrompts prompts);

// Whether anybody can answer the dialog: a real display, or a stand-in. Without either (a
// headless run that installed none) a loop asking for the configuration would never end.
bool ConfigPromptsAvailable();

// The warning box before the dialog on a first run (one OK button).
void ShowConfigWarning(const std::string& caption, const std::string& text);

} // namespace mz
