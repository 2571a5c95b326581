// The spoken names of the scenes and objects, read from the asset tree's names.manifest, and
// the turning of any text into a voice file with espeak-ng.
#pragma once

#include <string>
#include <vector>

namespace mz::sound {

struct TName {
    int SceneIndex = 0;   // 0-based
    int ObjectIndex = -1; // 0-based; -1 for the scene itself
    std::string Text;     // French, with its article: "la vache"
};

// Every scene and every object in order. Throws std::runtime_error listing what is wrong: a
// line that cannot be read, a name given twice or without its article, a scene or object
// that has none.
std::vector<TName> ReadNames(const std::string& manifestPath);

// The voice and its settings: a friendly, unhurried French voice.
struct TVoice {
    std::string Program = "espeak-ng";
    std::string Voice = "fr+f3";
    int WordsPerMinute = 130;
    int Pitch = 60;
};

// A text to speak and the voice file it becomes, relative to the resource tree.
struct TSpoken {
    std::string Relative; // "sons/sc1/P1.wav"
    std::string Text;
};
std::vector<TSpoken> SpokenNames(const std::vector<TName>& names);

// Writes the voice file of every text into the resource tree `res`. A file whose text and
// voice are unchanged since it was made is kept as it is: `cachePath` records what each file
// was made from (kept out of the resource tree, which gets installed). Up to `jobs` espeak-ng
// processes run at once. Returns the number of files made afresh; throws std::runtime_error when
// one cannot be made.
int BuildSpokenSounds(const std::vector<TSpoken>& texts, const std::string& res,
                      const std::string& cachePath, const TVoice& voice, int jobs);

} // namespace mz::sound
