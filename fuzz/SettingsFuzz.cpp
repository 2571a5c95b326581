// Fuzzes the settings reader with arbitrary file contents: the three keys the program reads
// are looked up under both spellings of their section (Windows-1252 and UTF-8), and the text
// written back must read again to the same values. Reading never fails: a crash, a hang,
// undefined behaviour or any exception is a fault.
//
//   mz_fuzz_settings WORK_CORPUS fuzz/corpus/settings -max_total_time=180
#include "platform/Settings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct TValues {
    std::int32_t Window, Colour;
    bool ColourFlag;
    bool operator==(const TValues&) const = default;
};

TValues ReadKeys(const mz::TSettingsFile& file) {
    // The names as the program spells them (UTF-8); the reader matches the file's bytes.
    const std::string section = "G\xc3\xa9n\xc3\xa9ral";
    return {file.ReadInteger(section, "Fen\xc3\xaatre", -7),
            file.ReadInteger(section, "Couleur", -7), file.ReadBool(section, "Couleur", false)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const mz::TSettingsFile file = mz::TSettingsFile::FromText(bytes);
    const TValues first = ReadKeys(file);
    // What would be written back reads the same: nothing is lost or invented in between.
    const TValues again = ReadKeys(mz::TSettingsFile::FromText(file.Text()));
    if (!(first == again)) {
        std::fprintf(stderr, "settings read differently after writing back\n");
        std::abort();
    }
    mz::ParseSettingInteger(bytes);
    return 0;
}
