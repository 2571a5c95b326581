// A bitmap handed to cairo, for writing PNG files and for printing.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Handles.h"

namespace mz {

enum class TKeyedPixels { Opaque, SeeThrough };

// The bitmap as a cairo image of the same size. With SeeThrough and the bitmap's transparent
// colour on, pixels of that colour become see-through. Null when cairo cannot make the image
// (out of memory, a size it refuses).
TCairoSurface CairoImageOf(const Bitmap& bmp, TKeyedPixels keyed);

} // namespace mz
