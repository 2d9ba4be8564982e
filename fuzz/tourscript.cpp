// Reads random tour scripts. Holds: nothing crashes; a script that parses has
// steps in line order within the text, waits that are not negative and keys
// for every key step, every number within its range; a fault names the script
// and a line. fuzz/tourscript.dict holds the ends of each range.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzkit.h"
#include "platform/host/script.h"

using fuzzkit::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  std::string error;
  const auto script = platform::script::Parse(text, "t", &error);
  if (!script) {
    Check(error.rfind("t:", 0) == 0);
    return 0;
  }
  Check(error.empty());
  int previous = 0;
  for (const auto& step : script->steps) {
    Check(step.line > previous && step.line <= lines);
    previous = step.line;
    using platform::script::Op;
    if (step.op == Op::Wait) Check(step.ms >= 0);
    if (step.op == Op::Wheel)
      Check(step.notches != 0 && step.notches >= -100 && step.notches <= 100);
    if (step.op == Op::Scroll)
      Check(step.notches != 0 && step.notches >= -12000 && step.notches <= 12000);
    if (step.at) {
      Check(step.at->x >= -32768 && step.at->x <= 32767);
      Check(step.at->y >= -32768 && step.at->y <= 32767);
      Check(step.at->id >= 0 && step.at->id <= 65535);
    }
    if (step.op == platform::script::Op::Key) Check(!step.keys.empty());
    if (step.op == platform::script::Op::Screenshot) Check(!step.text.empty());
  }
  return 0;
}
