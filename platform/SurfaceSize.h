// The size of the surface everything is drawn on, in its own pixels.
#pragma once

namespace mz {

constexpr int SurfaceWidth = 801;
constexpr int SurfaceHeight = 600;

} // namespace mz
