// Font files through FreeType and fontconfig: the faces outside the baked
// dialog strikes. A build without FreeType (KV_BAKED_FONTS_ONLY, the web
// page) has none of them, and the mapper falls back to the dialog face.
#pragma once

#include <string>

#include "platform/gdi/internal.h"

namespace platform::gdi::detail {

// What a face file says of itself at the size it was opened at.
struct FaceMetrics {
  std::string family;
  bool bold = false;
  bool fixedPitch = false;
  int pixelSize = 0;
  int ascent = 0;
  int descent = 0;
};

#ifndef KV_BAKED_FONTS_ONLY
// Opens a face file at a pixel size (a bitmap face: its strike nearest the
// size). Returns the face (an FT_Face), or null when the file cannot be used.
void* OpenFreeTypeFace(const std::string& file, int pixelSize, FaceMetrics* metrics);
void CloseFreeTypeFace(void* face);
// Renders an ANSI character 1-bit into g (a missing one as the face's '?');
// syntheticBold widens the ink one pixel to the right. False when the face
// has nothing to draw for it; leaves g's masks to the caller.
bool LoadFreeTypeGlyph(void* face, unsigned char ch, bool syntheticBold, Glyph& g);
// The file fontconfig picks for a face name (or, for "", a sans-serif or
// monospaced face) and whether what it picked is bold; "" when none.
std::string FontconfigFile(const std::string& face, int pixelSize, bool bold, bool italic,
                           bool fixedPitch, bool* isBold);
#else
inline void* OpenFreeTypeFace(const std::string&, int, FaceMetrics*) {
  return nullptr;
}
inline void CloseFreeTypeFace(void*) {}
inline bool LoadFreeTypeGlyph(void*, unsigned char, bool, Glyph&) {
  return false;
}
inline std::string FontconfigFile(const std::string&, int, bool, bool, bool, bool*) {
  return {};
}
#endif

}  // namespace platform::gdi::detail
