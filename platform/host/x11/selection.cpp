/*
 * Runs one selection transfer as a state machine that does no waiting or I/O itself: the caller
 * passes in properties and the time, and acts on the returned Do. Start asks for UTF-8, Notified
 * takes the answer whole or moves on to Part, and Tick ends a step that ran out of time. Success
 * and failure both end in kDone, where the text stays until the public Take() fetches it and
 * returns to kIdle.
 */
#include "platform/host/x11/selection.h"

#include <algorithm>

#include "platform/cp1252.h"

namespace platform::x11 {

namespace {
std::string FromLatin1(std::string_view latin) {
  std::string out;
  out.reserve(latin.size());
  for (char ch : latin) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Two bytes hold any value from 0x80 up: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}
}  // namespace

SelectionReader::Do SelectionReader::Start(std::int64_t nowMs) {
  if (Busy()) return Do::kNothing;  // a repeat while one is out is dropped
  state_ = State::kWaiting;
  target_ = atoms_.utf8;
  stepEnd_ = nowMs + kStepMs;
  wholeEnd_ = nowMs + kWholeMs;
  bytes_.clear();
  ok_ = false;
  return Do::kConvert;
}

SelectionReader::Do SelectionReader::Notified(const std::optional<Property>& given,
                                              std::int64_t nowMs) {
  if (state_ != State::kWaiting) return Do::kNothing;  // not ours, or too late
  if (!given) {
    // Refused as UTF-8: an older holder may still give Latin-1.
    if (target_ != atoms_.utf8) return Fail();
    // target_ also fixes the type accepted later and how Take() decodes the bytes.
    target_ = atoms_.string;
    stepEnd_ = std::min(nowMs + kStepMs, wholeEnd_);
    return Do::kConvert;
  }
  if (given->type == atoms_.incr) {
    state_ = State::kParts;
    stepEnd_ = std::min(nowMs + kStepMs, wholeEnd_);
    return Do::kNothing;
  }
  return Take(*given);
}

SelectionReader::Do SelectionReader::Take(const Property& p) {
  // Only the text asked for: any other type (an image, a file list) or
  // format is no text, whatever its bytes.
  if (p.type != target_ || p.format != 8) return Fail();
  bytes_.assign(p.bytes);
  return Finish();
}

SelectionReader::Do SelectionReader::Part(const Property& part, std::int64_t nowMs) {
  if (state_ != State::kParts) return Do::kNothing;
  if (part.type != target_ || part.format != 8) return Fail();
  if (part.bytes.empty()) return Finish();  // an empty part ends the transfer
  // bytes_ never exceeds kMostBytes here, so the subtraction cannot wrap.
  if (part.bytes.size() > kMostBytes - bytes_.size()) return Fail();
  bytes_.append(part.bytes);
  // Each part renews the step's time, but never past wholeEnd_, so a slow trickle still ends.
  stepEnd_ = std::min(nowMs + kStepMs, wholeEnd_);
  return Do::kNothing;
}

SelectionReader::Do SelectionReader::Tick(std::int64_t nowMs) {
  // Repeats on each call until Take() resets the state.
  if (state_ == State::kDone) return Do::kDeliver;
  if (state_ == State::kIdle || nowMs < stepEnd_) return Do::kNothing;
  return Fail();
}

int SelectionReader::MsLeft(std::int64_t nowMs) const {
  if (state_ == State::kIdle) return -1;
  if (state_ == State::kDone) return 0;
  // An overdue step gives 0, and Tick at that time fails it.
  return static_cast<int>(std::clamp<std::int64_t>(stepEnd_ - nowMs, 0, kWholeMs));
}

SelectionReader::Do SelectionReader::Fail() {
  state_ = State::kDone;
  ok_ = false;
  bytes_.clear();
  return Do::kDeliver;
}

SelectionReader::Do SelectionReader::Finish() {
  state_ = State::kDone;
  ok_ = true;
  return Do::kDeliver;
}

// Nullopt means failed or unfinished; a finished empty transfer gives an empty string.
std::optional<std::string> SelectionReader::Take() {
  std::optional<std::string> out;
  if (state_ == State::kDone && ok_)
    out = platform::cp1252::FromUtf8Text(target_ == atoms_.utf8 ? bytes_ : FromLatin1(bytes_));
  state_ = State::kIdle;
  bytes_.clear();
  bytes_.shrink_to_fit();
  ok_ = false;
  return out;
}

}  // namespace platform::x11
