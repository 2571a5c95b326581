// Reading a whole file into memory in one go, the one way the program reads a file it then
// parses: pictures, picture libraries, drawing files, settings. A stream iterator, byte by
// byte, cost more than decoding what it read, and it reported a file it could not read (a
// folder at that name) as a raw library exception rather than in the program's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace mz {

inline constexpr std::size_t NoSizeLimit = std::numeric_limits<std::size_t>::max();

// The bytes of the file at `path`. Every failure throws EPlatformError naming the file:
// "Impossible d'ouvrir le fichier <path>" when it cannot be opened or read to its end (missing,
// a folder, a read error), "Le fichier <path> est endommagé (trop grand ...)" when it holds
// more than `maxBytes`, which is then all the memory the read ever takes.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path,
                                        std::size_t maxBytes = NoSizeLimit);

// The same as text.
std::string ReadWholeText(const std::string& path, std::size_t maxBytes);

// As ReadWholeText, for a file that may well not be there: nothing at that name (or no folder
// on the way to it) answers nullopt; every other failure throws as above.
std::optional<std::string> ReadWholeTextIfPresent(const std::string& path, std::size_t maxBytes);

} // namespace mz
