// CString and the framework's exceptions.
#include "platform/afx/values.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/win/system.h"

void CString::MakeUpper() {
  // The cast keeps bytes above 127 from reaching toupper as negative values, for which it is
  // undefined.
  for (char& c : s_) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void CString::MakeLower() {
  for (char& c : s_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

int CString::Compare(LPCSTR o) const {
  return lstrcmp(s_.c_str(), o);
}
int CString::CompareNoCase(LPCSTR o) const {
  return lstrcmpi(s_.c_str(), o);
}

void CString::Format(LPCSTR format, ...) {
  if (!format) {
    s_.clear();
    return;
  }
  va_list ap;
  va_start(ap, format);
  va_list copy;
  // Each vsnprintf uses up its va_list, so the measuring pass gets a copy.
  va_copy(copy, ap);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) {
    s_.clear();
  } else {
    // One byte more for the terminator: "%d" with 42 measures 2, writes into 3 and is cut back to
    // 2.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, ap);
    out.resize(static_cast<std::size_t>(n));
    // Replaced only now, so an argument may point into this string's old text.
    s_ = std::move(out);
  }
  va_end(ap);
}

BOOL CString::LoadString(UINT id) {
  const std::string* s = platform::FindString(id);
  // An unknown id leaves the text as it was.
  if (!s) return FALSE;
  s_ = *s;
  return TRUE;
}

LPSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) s_.resize(static_cast<std::size_t>(minLength));
  return s_.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(s_.c_str()));
  // Only ever shortens: a length past the end is cut to the present one.
  s_.resize(static_cast<std::size_t>(std::min(newLength, GetLength())));
}

void AfxThrowResourceException(const std::string& what) {
  throw CResourceException(what);
}
