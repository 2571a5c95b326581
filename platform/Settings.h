// The settings file: a Windows-style profile file ("[Section]" lines and "Key=Value" lines),
// whose section and key names are stored as Windows-1252 bytes. Names in the program are
// UTF-8; a file edited by hand on Linux (names in UTF-8) is read as well.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mz {

// The reading rule for a value: leading blanks skipped; decimal, optionally signed; hexadecimal
// after "$", "x", "X", or after "0x"/"0X" when longer than two characters. Anything else is no
// number.
std::optional<std::int32_t> ParseSettingInteger(const std::string& text);

std::string Utf8ToCp1252(const std::string& utf8);

class TSettingsFile {
  public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit TSettingsFile(std::string path);
    static TSettingsFile FromText(const std::string& bytes); // for reading rules in tests

    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Sets the key and writes the whole file at once; every other line stays as it was.
    // Fails with "Impossible d'écrire dans <path>" when the file cannot be written.
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);

    const std::string& Path() const { return FPath; }
    std::string Text() const; // the file's bytes as they would be written

  private:
    TSettingsFile() = default;
    std::optional<std::string> RawValue(const std::string& section, const std::string& key) const;
    std::string FPath;
    std::vector<std::string> FLines; // without their line ends
};

} // namespace mz
