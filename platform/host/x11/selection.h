// Reading the CLIPBOARD selection from the X client that holds it, as the
// X11 host does it: one request at a time, text targets only (UTF8_STRING,
// then STRING), large texts in parts (INCR), and a limit on each wait and on
// the whole. It makes no X call itself: the host does what it says and
// feeds it what the server answers, so a fuzzer drives the same code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::x11 {

class SelectionReader {
 public:
  struct Atoms {
    std::uint32_t utf8 = 0, string = 0, incr = 0;
  };
  // A property as the server gives it.
  struct Property {
    std::uint32_t type = 0;
    std::uint8_t format = 0;
    std::string_view bytes;
  };
  // What the host does next.
  enum class Do {
    kNothing,  // wait for the server (or the time)
    kConvert,  // ask the holder for Target() into the host's property
    kDeliver,  // the answer is there: Take() it
  };

  // The owner has this long to answer each step, and the whole may take this
  // long; a text beyond the size is refused.
  static constexpr int kStepMs = 500;
  static constexpr int kWholeMs = 5000;
  static constexpr std::size_t kMostBytes = 16u << 20;

  explicit SelectionReader(Atoms atoms) : atoms_(atoms) {}

  // True while a request is out.
  bool Busy() const { return state_ != State::kIdle; }
  // Starts a request at `nowMs`: kConvert, or kNothing when one is out.
  Do Start(std::int64_t nowMs);
  std::uint32_t Target() const { return target_; }
  // True while the transfer comes in parts: each new value of the property
  // is read (and deleted) and given to Part.
  bool InParts() const { return state_ == State::kParts; }

  // The holder's SelectionNotify: the property it wrote (read and deleted
  // by the host), or nothing when it refused.
  Do Notified(const std::optional<Property>& given, std::int64_t nowMs);
  // A new value of the property during an INCR transfer.
  Do Part(const Property& part, std::int64_t nowMs);
  // Time passes: kDeliver (of nothing) once a limit is reached.
  Do Tick(std::int64_t nowMs);
  // Milliseconds until the next limit (-1: no request out).
  int MsLeft(std::int64_t nowMs) const;

  // The text, in the platform's set and fit for an edit (control characters
  // dropped), or nothing when it could not be read; the reader is idle again.
  std::optional<std::string> Take();

 private:
  enum class State { kIdle, kWaiting, kParts, kDone };
  Do Fail();
  Do Finish();
  Do Take(const Property& p);

  Atoms atoms_;
  State state_ = State::kIdle;
  std::uint32_t target_ = 0;
  std::int64_t stepEnd_ = 0, wholeEnd_ = 0;
  std::string bytes_;
  bool ok_ = false;
};

}  // namespace platform::x11
