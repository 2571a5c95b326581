#pragma once

#include "platform/Bitmap.h"

#include <string>

namespace mz::art {

Bitmap ProvisionalScene(int scene);              // scene 1..11, 640x480
Bitmap ProvisionalObject(int scene, int object); // key-coloured background
Bitmap ProvisionalInterface(const std::string& name, int width, int height);

} // namespace mz::art
