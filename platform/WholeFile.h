// Reading a whole file into memory in one go, the one way the program reads a file it then
// parses: pictures, picture libraries, drawing files, settings. A stream iterator, byte by
// byte, cost more than decoding what it read, and it reported a file it could not read (a
// folder at that name) as a raw library exception rather than in the program's words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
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

// The bytes of a whole file for as long as the object lives, failing as ReadWholeFile does. A
// regular file is mapped rather than copied: a picture library of a few megabytes is then
// decoded straight from the system's cache of the file, with no buffer of its own to fill
// first. Anything else (a pipe) is read. For the program's own files only: a mapped file cut
// short by another program while it is read ends this one (SIGBUS) where a read would fail
// with a message, so the user's drawings are always read.
class TWholeFileView {
  public:
    explicit TWholeFileView(const std::string& path, std::size_t maxBytes = NoSizeLimit);
    ~TWholeFileView();
    TWholeFileView(const TWholeFileView&) = delete;
    TWholeFileView& operator=(const TWholeFileView&) = delete;

    std::span<const std::uint8_t> Bytes() const { return FBytes; }

  private:
    void* FMapping = nullptr;
    std::size_t FMappedSize = 0;
    std::vector<std::uint8_t> FRead; // when not mapped
    std::span<const std::uint8_t> FBytes;
};

} // namespace mz
