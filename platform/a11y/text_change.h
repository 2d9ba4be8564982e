// How an edit's text changed between two looks at it, as a screen reader
// wants to hear it: the one run of characters taken out and the one put in
// at the same offset, so a key typed is read as its character.
#pragma once

#include <string>

namespace platform::a11y {

struct TextChange {
  int at = 0;           // offset of the first character that differs
  std::string removed;  // what `was` had there
  std::string added;    // what `now` has there
};

TextChange ChangeBetween(const std::string& was, const std::string& now);

}  // namespace platform::a11y
