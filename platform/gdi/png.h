// PNG files of a Surface area (screenshots, golden pictures).
#pragma once

#include <string>

#include "platform/gdi/surface.h"
#include "platform/types.h"

namespace platform {

// Writes `area` (clipped to the surface) as an 8-bit RGB PNG. Returns false
// with a message in *error when the file cannot be written.
bool WritePng(const Surface& surface, const RECT& area, const std::string& path,
              std::string* error = nullptr);
bool WritePng(const Surface& surface, const std::string& path, std::string* error = nullptr);
// Reads an RGB or RGBA PNG back (for golden pictures).
bool ReadPng(const std::string& path, Surface* out, std::string* error = nullptr);

}  // namespace platform
