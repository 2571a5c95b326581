// The settings file: a Windows-style profile file ("[Section]" lines and "Key=Value" lines),
// whose section and key names are stored as Windows-1252 bytes. Names in the program are
// UTF-8; a file edited by hand on Linux (names in UTF-8, maybe behind a byte-order mark) is read
// as well.
//
// The program may see several such files (TSettings): its own, which the configuration dialog
// writes, and the system-wide ones a school writes once for every account. A system-wide file
// may lock a key against the files before it, as KDE's kiosk files do: "Clé[$i]=valeur" locks
// that key, a section line "[Général][$i]" every key of the section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mz {

// The file's name in each folder where settings are looked for. A file spelled otherwise
// (MAZURELLE.INI, copied from another system) is found too: see SettingsFileIn.
inline constexpr const char* SettingsFileName = "mazurelle.ini";

// The section and keys the program knows; the values are read with TSettings.
inline constexpr const char* SettingsSection = "Général";
inline constexpr const char* KeyWindowed = "Fenêtre";
inline constexpr const char* KeyDepth = "Couleur";
inline constexpr const char* KeyDrawingPictures = "Images"; // 0: no PNG beside each save
inline constexpr const char* KeySound = "Son";              // 0: no sound effects
inline constexpr const char* KeyVoice = "Voix";             // 0: no spoken names
inline constexpr const char* KeyResume = "Reprendre";       // 0: every start is blank
inline constexpr const char* KeyAlbum = "Album";            // 0: no picture of each save kept apart
inline constexpr const char* KeyQuit = "Quitter";           // 0: only a grown-up's keys end it
inline constexpr const char* KeyPrint = "Imprimer";         // 0: the print button sends nothing
inline constexpr const char* KeyPrintDelay = "DélaiImpression"; // N: one print every N seconds
inline constexpr const char* KeyClassFolder = "Dossier"; // a folder receiving each save's picture
inline constexpr const char* KeyUndoLevels = "Annulations"; // N: undo takes back N changes
inline constexpr const char* KeyAids = "Repères";           // 1: visible aids, larger areas

// The settings file of `folder`: the entry whose name is SettingsFileName without regard to
// letter case when there is one, else SettingsFileName itself (where a new file goes).
std::string SettingsFileIn(const std::string& folder);

// A settings file holds a few lines; one beyond this is no settings file.
inline constexpr std::size_t MaxSettingsFileBytes = std::size_t{1} << 20;

// The reading rule for a value: leading blanks skipped; decimal, optionally signed; hexadecimal
// after "$", "x", "X", or after "0x"/"0X" when longer than two characters. Anything else is no
// number.
std::optional<std::int32_t> ParseSettingInteger(const std::string& text);

std::string Utf8ToCp1252(const std::string& utf8);

class TSettingsFile {
  public:
    // Reads the file when it exists; a missing one reads as empty. One that is there but
    // cannot be read (a folder or a FIFO at that name, no permission, a read error, beyond
    // MaxSettingsFileBytes) reads as empty too, so the program starts with the defaults, and
    // keeps the reason in Problem() for a box: it is never written over, since its settings
    // would be lost without a word.
    explicit TSettingsFile(std::string path);
    static TSettingsFile FromText(const std::string& bytes); // for reading rules in tests

    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // The value as text, blanks around it taken off: UTF-8 as it is, other bytes read as
    // Windows-1252 (a path written by an editor of that system).
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Whether the file has a line for the key in the section, whatever its value.
    bool Holds(const std::string& section, const std::string& key) const;
    // Whether the file marks the key locked: its line written "Clé[$i]=", or a line of its
    // section written "[Section][$i]" (then even without a line for the key).
    bool Locks(const std::string& section, const std::string& key) const;

    // Sets the key and writes the whole file at once, beside it and renamed over it, so a kill
    // never leaves it half written; every other line stays as it was. Through a link, the
    // file the link leads to is the one replaced, and the link stays. Fails with "Impossible
    // d'écrire dans <path>" (and why) when the file cannot be written, and with Problem() for
    // a file that could not be read.
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);

    const std::string& Path() const { return FPath; }
    // Why the file that is there could not be read, in the program's words; empty when it was.
    const std::string& Problem() const { return FProblem; }
    std::string Text() const; // the file's bytes as they would be written

  private:
    TSettingsFile() = default;
    struct TEntry {
        std::optional<std::string> Value; // after the '=' of the key's first line
        bool Locked = false;
    };
    TEntry Entry(const std::string& section, const std::string& key) const;
    std::optional<std::string> RawValue(const std::string& section, const std::string& key) const;
    std::string FPath;
    std::vector<std::string> FLines; // without their line ends
    bool FByteOrderMark = false;     // the file began with one: it is written back with it
    std::string FProblem;
};

// The settings as the program sees them: several files in order of precedence, each key read
// from the first file that holds it, under that file's reading rules (a value it cannot read
// gives the default; it does not fall through to the next file).
//
// The first `ownFiles` files are the user's own; the others are system-wide and may lock keys.
// A locked key is read only from the locking file and the files after it: the user's file
// and the more important system-wide files cannot change it. Where several lock it, the last
// (least important) one holds, as a kiosk lock does.
class TSettings {
  public:
    TSettings() = default;
    explicit TSettings(std::vector<TSettingsFile> files, std::size_t ownFiles = 1)
        : FFiles(std::move(files)), FOwnFiles(ownFiles) {}
    // The settings file of each folder (SettingsFileIn), in the order given: the first
    // `ownFolders` are the user's own, the others system-wide.
    static TSettings FromFolders(const std::vector<std::string>& folders,
                                 std::size_t ownFolders = 1);

    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    bool Holds(const std::string& section, const std::string& key) const;
    // The Problem() of every file that is there but could not be read, in order.
    std::vector<std::string> Problems() const;
    // Whether a system-wide file locks the key: the user cannot change it.
    bool Locked(const std::string& section, const std::string& key) const;

  private:
    const TSettingsFile* Holder(const std::string& section, const std::string& key) const;
    std::vector<TSettingsFile> FFiles;
    std::size_t FOwnFiles = 1;
};

} // namespace mz
