// Reading the files the program parses (pictures, picture libraries, drawing files, settings):
// whole into memory in one go, or, for a picture decoded as it is read, piece by piece into the
// caller's own memory (TFileReader). A stream iterator, byte by byte, cost more than decoding
// what it read, and it reported a file it could not read (a folder at that name) as a raw
// library exception rather than in the program's words.
#pragma once

#include "platform/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mz {

inline constexpr std::size_t NoSizeLimit = std::numeric_limits<std::size_t>::max();

// The bytes of the file at `path`. Every failure throws EPlatformError naming the file:
// "Impossible d'ouvrir le fichier <path>" when it cannot be opened or read to its end (missing,
// a folder, a FIFO or a device: only regular files are read, and the open never waits; a read
// error, followed by why where a parent can act on it: a stick pulled out), "Le fichier <path>
// est endommagé (trop grand ...)" when it holds more than `maxBytes`, which is then all the
// memory the read ever takes.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path,
                                        std::size_t maxBytes = NoSizeLimit);

// The same as text.
std::string ReadWholeText(const std::string& path, std::size_t maxBytes);

// As ReadWholeText, for a file that may well not be there: nothing at that name (or no folder
// on the way to it) answers nullopt; every other failure throws as above.
std::optional<std::string> ReadWholeTextIfPresent(const std::string& path, std::size_t maxBytes);

// The bytes of a whole file for as long as the object lives, failing as ReadWholeFile does.
// Read, never mapped: the libraries of a copy on a USB stick live on a disk that may go at any
// moment, and a mapped file whose disk went (or that another program cut short) stops the
// program in the kernel or ends it with SIGBUS, where a read fails with a message. Read into a
// buffer that is not filled with zeros first, the start-up takes as long as it did mapped.
class TWholeFileView {
  public:
    explicit TWholeFileView(const std::string& path, std::size_t maxBytes = NoSizeLimit);
    TWholeFileView(const TWholeFileView&) = delete;
    TWholeFileView& operator=(const TWholeFileView&) = delete;

    std::span<const std::uint8_t> Bytes() const { return FBytes; }

  private:
    // Not a vector: its zero-filling would touch every page once more before the read does.
    std::unique_ptr<std::uint8_t[]> FRead;
    std::span<const std::uint8_t> FBytes;
};

// A file read piece by piece into the caller's own memory, opened and failing as ReadWholeFile
// does: a picture decoded as it is read needs no buffer of the whole file.
class TFileReader {
  public:
    explicit TFileReader(const std::string& path);
    // Its size when it was opened.
    std::uint64_t Size() const { return FSize; }
    // Reads up to n bytes into `into`, fewer only where the file ends; throws on a read error.
    std::size_t Read(std::uint8_t* into, std::size_t n);

  private:
    std::string FPath;
    TFileDescriptor FFile;
    std::uint64_t FSize = 0;
};

} // namespace mz
