// Drives the X11 host's reader of the clipboard with random answers of a
// holder (refusals, properties of any type and format, INCR parts, time
// passing) and its UTF-8 decoder with random bytes. Holds: a request ends
// within its time limits; what it delivers is text an edit may take (no
// control characters but Tab and line breaks) and no larger than the limit;
// the decoder takes exactly the well-formed shortest sequences.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzkit.h"
#include "platform/cp1252.h"
#include "platform/host/x11/selection.h"

namespace {

using platform::x11::SelectionReader;

using fuzzkit::Check;

// The length of the well-formed sequence at s[i] by the standard's table,
// written apart from the decoder under test.
std::size_t Expected(std::string_view s, std::size_t i, char32_t* cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  for (std::size_t len = 1; len <= 4; ++len) {
    if (i + len > s.size()) return 0;
    const unsigned char lead = b(i);
    const unsigned char mask = len == 1 ? 0x80 : static_cast<unsigned char>(0xFF << (7 - len));
    const unsigned char want = len == 1 ? 0 : static_cast<unsigned char>(0xFF << (8 - len));
    if ((lead & mask) != want) continue;
    char32_t v = lead & (len == 1 ? 0x7F : 0xFF >> (len + 1));
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      ok = ok && (b(i + k) & 0xC0) == 0x80;
      v = (v << 6) | (b(i + k) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!ok || v < least[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
  }
  return 0;
}

void CheckDecoder(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t got = 0, want = 0;
    const std::size_t n = platform::cp1252::DecodeUtf8(s, i, &got);
    Check(n == Expected(s, i, &want));
    if (n) Check(got == want);
  }
}

void CheckText(const std::string& text) {
  Check(text.size() <= SelectionReader::kMostBytes);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    Check((c >= 0x20 && c != 0x7F) || c == '\t' || c == '\r' || c == '\n');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckDecoder(std::string_view(reinterpret_cast<const char*>(data), size));
  SelectionReader reader({1, 2, 3});  // UTF8_STRING, STRING, INCR
  std::int64_t now = 0, started = 0;
  std::size_t i = 0;
  const auto next = [&]() -> std::uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const std::uint8_t op = next();
    SelectionReader::Do got = SelectionReader::Do::kNothing;
    // A property: its type (one of the three atoms or another), format and bytes.
    const auto property = [&]() {
      SelectionReader::Property p;
      p.type = next() % 5;
      p.format = (next() & 1) ? 8 : 32;
      const std::size_t n = std::min<std::size_t>(next(), size - std::min(i, size));
      p.bytes = std::string_view(reinterpret_cast<const char*>(data + i), n);
      i += n;
      return p;
    };
    switch (op % 5) {
      case 0:
        if (reader.Busy()) {
          Check(reader.Start(now) == SelectionReader::Do::kNothing);
        } else {
          Check(reader.Start(now) == SelectionReader::Do::kConvert);
          Check(reader.Target() == 1);
          started = now;
        }
        break;
      case 1:
        got = reader.Notified(std::nullopt, now);
        break;
      case 2:
        got = reader.Notified(property(), now);
        break;
      case 3:
        got = reader.Part(property(), now);
        break;
      case 4:
        now += next() * 20;
        got = reader.Tick(now);
        break;
    }
    if (reader.Busy() && got != SelectionReader::Do::kDeliver) {
      const int left = reader.MsLeft(now);
      Check(left >= 0 && left <= SelectionReader::kStepMs);
      // Past the limit of the whole, the next look at the time ends it.
      if (now - started >= SelectionReader::kWholeMs)
        Check(reader.Tick(now) == SelectionReader::Do::kDeliver),
            got = SelectionReader::Do::kDeliver;
    }
    if (got == SelectionReader::Do::kDeliver) {
      if (const std::optional<std::string> text = reader.Take()) CheckText(*text);
      Check(!reader.Busy());
      Check(reader.MsLeft(now) == -1);
    }
  }
  return 0;
}
