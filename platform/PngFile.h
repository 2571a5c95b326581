// Pictures written as PNG files, for other programs to show (the drawings left in the user's
// Pictures folder).
#pragma once

#include "platform/Bitmap.h"

#include <string>

namespace mz {

// Writes the bitmap as an 8-bit RGB PNG into the file open for writing at `fd` (one the caller
// made under a name of its own, see UniqueFile.h), and pushes it to the disk. Fails with
// "Impossible d'écrire dans <path>" and the reason; the caller then removes the file.
void WritePngFile(const Bitmap& picture, int fd, const std::string& path);

// Writes the bitmap as an 8-bit RGB PNG at `path`, whole or not at all: the data goes to a new
// file beside it (created fresh, never through an existing name or link), reaches the disk,
// and only then takes the name, replacing what was there. Fails with "Impossible d'écrire dans
// <path>" and the reason; the old file, if any, is then left as it was.
void SavePngFile(const Bitmap& picture, const std::string& path);

// The picture of a PNG file, or an empty bitmap when it cannot be read as one.
Bitmap LoadPngFile(const std::string& path);

} // namespace mz
