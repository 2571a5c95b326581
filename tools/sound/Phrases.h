// What the voice says besides the names: the sentences of the screens and outcomes, and the
// palette colours' names, read from the asset tree's voice/phrases.manifest.
#pragma once

#include "tools/sound/Names.h"

#include <string>
#include <vector>

namespace mz::sound {

// A sentence is heard by a child who cannot read yet: it stays within a breath.
constexpr std::size_t LongestPhraseCharacters = 60;

// Every phrase of the program, then every colour, each with its text and voice file. Throws
// std::runtime_error listing what is wrong: a line that cannot be read, a key the program does
// not know or given twice, a phrase or colour without a text, a text beyond
// LongestPhraseCharacters.
std::vector<TSpoken> ReadPhrases(const std::string& manifestPath);

} // namespace mz::sound
