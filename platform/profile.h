// Profile strings: settings read from a WIN.INI-format file.
//
// The file. Its path is the environment variable KV_WININI when that is set
// and not empty; otherwise $XDG_CONFIG_HOME/kvcontrols/win.ini when
// XDG_CONFIG_HOME is an absolute path; otherwise
// $HOME/.config/kvcontrols/win.ini. With none of these there is no file. The
// file is read afresh at each call, so a change reaches the next call. A
// missing or unreadable file, or anything but a regular file, reads as an
// empty one: every key is missing. At most the first 64 MiB are read.
//
// The format, and what odd input yields:
//  - Lines end at LF, CR LF or a lone CR. A UTF-8 byte-order mark at the very
//    start is skipped. A NUL byte cuts its line: the rest of that line is
//    ignored. Lines have no length limit.
//  - Spaces and tabs around section names, keys and values are dropped. Empty
//    lines and lines whose first non-blank character is ';' are ignored.
//  - "[name]" starts section "name"; without the closing ']' the name runs to
//    the end of the line; text after the ']' is ignored.
//  - "key=value" sets a key of the current section; the value runs to the end
//    of the line ("a=b=c" sets a to "b=c"). A value enclosed in a matching
//    pair of double or single quotes loses the quotes, so `sDate=" "` gives a
//    space. A line without '=', or with nothing before it, is ignored.
//  - Keys before the first section header belong to no section and are never
//    found.
//  - Section and key names match without regard to case (ANSI rules). A
//    section that occurs more than once is read as one: its keys are looked
//    up in every occurrence, in file order. Of a key set more than once the
//    first setting wins.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

// Copies the value of `key` in `section` into `buffer`, else the default
// (null counts as ""), cut to size - 1 characters and NUL-terminated, and
// returns the count of characters copied (without the NUL). A null key copies
// the names of all keys of the section, a null section the names of all
// sections (but one named ""), each name once, ended by a NUL, with one more NUL after the last;
// when that list does not fit it is cut, still ends in two NULs, and the result is size - 2. A null
// buffer or a size below 1 copies nothing and returns 0.
int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, int size);

namespace platform {

// The path GetProfileString reads (see above); empty when there is none.
std::string ProfilePath();

// Why the file KV_WININI names cannot be read (it then reads as empty);
// empty when it can, or when KV_WININI is not set. A missing file at the
// default place is no problem: most users never write one.
std::string ProfileProblem();

// GetProfileString on the given file contents instead of the file.
int GetProfileStringFromText(std::string_view iniText, LPCSTR section, LPCSTR key,
                             LPCSTR defaultValue, LPSTR buffer, int size);

}  // namespace platform
