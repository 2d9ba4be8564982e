// Case mapping of the 8-bit ANSI character set (Windows-1252): ASCII letters,
// the Latin-1 letters 0xC0-0xFE (except the signs 0xD7 and 0xF7), and the
// pairs 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E and 0x9F/0xFF. Letters without a
// single-character counterpart (0xDF, 0xB5) stay as they are.
#pragma once

#include "platform/types.h"

// Upper-cases the NUL-terminated string in place and returns it (null stays
// null).
LPSTR AnsiUpper(LPSTR text);
// Lower-cases the NUL-terminated string in place and returns it.
LPSTR AnsiLower(LPSTR text);

// One character.
char AnsiUpper(char c);
char AnsiLower(char c);
