/*
 * Turns a text manifest of "key text" lines into a list in the program's own order, whatever the
 * order of the lines. KnownKeys lays out one slot without text per key, with an index from key to
 * slot, and ReadPhrases fills the slots line by line. Faults in the content are gathered and
 * thrown together at the end, so one run shows them all.
 */
#include "tools/sound/Phrases.h"

#include "platform/Sound.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace mz::sound {

namespace {

// Dropping "\r" as well lets a manifest with Windows line ends read the same.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Characters as the child hears them, not bytes: "é" is one.
std::size_t Utf8Length(const std::string& text) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9, and only C3
    // counts.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Every key the program plays, with the file each becomes, in the order they are built.
std::vector<TSpoken> KnownKeys(std::map<std::string, std::size_t>& index) {
    std::vector<TSpoken> keys;
    auto add = [&](const std::string& key, const std::string& relative) {
        // Taken before the push, the size is the position the new slot will have.
        index[key] = keys.size();
        keys.push_back({relative, ""});
    };
    for (TPhrase phrase : AllPhrases)
        add(PhraseKey(phrase), PhraseSoundPath(phrase));
    for (int colour = 0; colour < SpokenColourCount; ++colour)
        add(ColourKey(colour), ColourSoundPath(colour));
    return keys;
}

} // namespace

std::vector<TSpoken> ReadPhrases(const std::string& manifestPath) {
    std::ifstream in(manifestPath);
    if (!in) throw std::runtime_error("cannot open " + manifestPath);
    std::map<std::string, std::size_t> index;
    std::vector<TSpoken> phrases = KnownKeys(index);
    // The index turned round, since a slot holds its path but not its key.
    std::vector<std::string> keyOf(phrases.size());
    for (const auto& [key, at] : index)
        keyOf[at] = key;
    std::ostringstream problems;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = manifestPath + ":" + std::to_string(number) + ": ";
        const auto gap = line.find_first_of(" \t");
        const std::string key = line.substr(0, gap);
        // A key alone on its line gets an empty text, refused below.
        const std::string text = gap == std::string::npos ? "" : Trimmed(line.substr(gap));
        const auto known = index.find(key);
        // The unknown key is ruled out first because the last branches follow the iterator. A
        // refused text leaves its slot empty, so the final pass may name that key again.
        if (known == index.end())
            problems << where << "no such phrase or colour: " << key << "\n";
        else if (text.empty())
            problems << where << "no text for " << key << "\n";
        else if (Utf8Length(text) > LongestPhraseCharacters)
            problems << where << "longer than " << LongestPhraseCharacters
                     << " characters: " << text << "\n";
        else if (!phrases[known->second].Text.empty())
            problems << where << key << " given twice\n";
        else
            phrases[known->second].Text = text;
    }
    for (std::size_t i = 0; i < phrases.size(); ++i)
        if (phrases[i].Text.empty())
            problems << manifestPath << ": no text for " << keyOf[i] << "\n";
    if (!problems.str().empty()) throw std::runtime_error(problems.str());
    return phrases;
}

} // namespace mz::sound
