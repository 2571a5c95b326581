// Files that are only ever added: each call makes a new name and never replaces, opens or
// follows anything already there, so a picture left for the family is never lost to a later one.
#pragma once

#include "platform/FileDescriptor.h"

#include <ctime>
#include <string>

namespace mz {

// A new, empty file made in `folder` as `stem + extension`, or, when that name is taken, as
// `stem (2)` + extension, `stem (3)` ... (O_EXCL and O_NOFOLLOW: an existing file or link at a
// name only moves the name on). The descriptor is open for writing and closed with the object.
class TUniqueFile {
  public:
    // Fails with "Impossible d'écrire dans <folder>/<stem><extension>" and the reason when the
    // folder takes no new file (missing, read-only, full, or every name up to 9999 taken).
    TUniqueFile(const std::string& folder, const std::string& stem, const std::string& extension);

    const std::string& Path() const { return FPath; }
    int Fd() const { return FFile.Get(); }
    // Closes the descriptor now; the file stays.
    void Close() { FFile.Close(); }
    // Closes the descriptor and removes the file made (a write that failed half-way).
    void Discard();

  private:
    std::string FPath;
    TFileDescriptor FFile;
};

// Moves the file or folder at `path` to `path + suffix`, or `path + suffix (2)` ... when that
// is taken, never replacing anything; answers the new name. Fails with "Impossible d'écrire
// dans <path>" when it cannot be moved.
std::string MoveAsideUnique(const std::string& path, const std::string& suffix);

// A name part made safe for a file name on any file system the family may copy the picture to:
// '/', control characters and the characters Windows refuses become spaces.
std::string FileNamePart(const std::string& text);

// The moment as a name part that sorts by date in any file viewer: "2027-01-02 14h05", from
// the local time given, or from now.
std::string DateTimeNamePart(const std::tm& local);
std::string DateTimeNamePart();

} // namespace mz
