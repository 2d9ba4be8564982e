// Icons in the classic 32 x 32, 16-colour format, defined in code: a picture
// is 32 rows of 32 characters, each a digit of the 16-colour palette
// ('0'..'9', 'A'..'F', either case) or '.' for a transparent pixel. LoadIcon
// returns the icon registered under its name, drawn with its transparency.
//
//   static const char* const kArrow[32] = {"................................", ...};
//   platform::icons::Register(MAKEINTRESOURCE(2), kArrow);
#pragma once

#include <optional>
#include <string>

#include "platform/types.h"
#include "platform/win/system.h"

namespace platform::icons {

constexpr int kSize = 32;

// The classic 16-colour palette, by the digit that names each colour.
inline constexpr COLORREF kPalette[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255),
};

// The palette digit of a colour, or -1 when the colour is not one of the 16.
int PaletteIndex(COLORREF color);

// Turns a picture into an icon image. Fails (with *error saying which row
// and column) on a wrong row count, a row of another length or a character
// that is neither a palette digit nor '.'.
std::optional<IconImage> Decode(const char* const* rows, int rowCount,
                                std::string* error = nullptr);

// The picture of an icon image whose colours are all in the palette (the
// reverse of Decode); nothing when a colour is not.
std::optional<std::string> Encode(const IconImage& image);

// Decodes and registers the picture under `name` for LoadIcon. Null (and
// *error) when the picture is malformed.
HICON Register(LPCSTR name, const char* const (&rows)[kSize], std::string* error = nullptr);

// Registers the system's own icons (IDI_HAND, IDI_QUESTION,
// IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION) in this format; done once.
void RegisterStandardIcons();

}  // namespace platform::icons
