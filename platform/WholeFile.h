// Reading a whole file into memory in one go: the pictures and picture libraries are read
// this way, because a stream iterator, byte by byte, cost more than decoding what it read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mz {

// The bytes of the file at `path`. Throws EPlatformError ("Impossible d'ouvrir le fichier
// <path>") when it cannot be opened; what cannot be read (a folder, a read error) ends the
// bytes there, leaving the judgement of a short file to its reader.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

} // namespace mz
