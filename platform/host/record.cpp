/*
 * Turns live input events into the text steps that script.cpp plays and appends them to a file.
 * Start opens the file and registers Observe with platform::input; from then on an event goes
 * through Line, which words it, and Write, which puts the elapsed time in front. One shared State
 * holds the open file and the time of the last line, and a null file means that no recording runs.
 * FromEnvironment drives this from KV_RECORD and also switches message tracing on from KV_TRACE.
 */
#include "platform/host/record.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/host/script.h"
#include "platform/host/select.h"
#include "platform/win/trace.h"

namespace platform::record {

namespace {
struct State {
  std::FILE* file = nullptr;
  bool started = false;
  DWORD last = 0;
};
State& R() {
  static State r;
  return r;
}

const char* ButtonName(int b) {
  return b == input::kRight ? "right" : b == input::kMiddle ? "middle" : "left";
}

void Write(const std::string& line) {
  State& r = R();
  if (!r.file) return;
  // The gap carries timers (a held spin button repeats) into the replay.
  const DWORD now = clock::Now();
  // The unsigned difference stays right when the tick count wraps. After a line at 100, events at
  // 100 and 350 give one "wait 250", before the second; a "wait 0" is left out.
  if (r.started && now != r.last)
    std::fprintf(r.file, "wait %u\n", static_cast<unsigned>(now - r.last));
  r.started = true;
  r.last = now;
  std::fprintf(r.file, "%s\n", line.c_str());
  std::fflush(r.file);
}

void Observe(const input::Event& e) {
  if (R().file) Write(Line(e));
}
}  // namespace

std::string Line(const input::Event& e) {
  using K = input::Event::Kind;
  switch (e.kind) {
    case K::Move:
      return "move " + std::to_string(e.pt.x) + " " + std::to_string(e.pt.y);
    case K::Button:
      return std::string(e.down ? "press " : "release ") + ButtonName(e.button);
    case K::Key:
      return std::string(e.down ? "keydown " : "keyup ") + script::KeyName(e.vk);
    case K::Char:
      // A line break would end the step; the script has no escapes for it.
      if (e.ch < 0x20 || e.ch == 0x7F)
        return "# typed character " + std::to_string(e.ch) + " (a script cannot type it)";
      // Quoted, so that spaces and a lone quote survive.
      return std::string("type \"") + static_cast<char>(e.ch) + "\"";
    case K::Wheel:
      return "scroll " + std::to_string(e.delta);
    case K::TextFromHost:
      return std::string("hosttext ") + (e.down ? "on" : "off");
  }
  return "# ?";
}

bool Start(const std::string& path, std::string* error) {
  // An earlier recording ends here even when the new file then cannot be opened.
  Stop();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error)
      *error = "KV_RECORD=" + host::Printable(path) + ": cannot write it: " + std::strerror(errno);
    return false;
  }
  State& r = R();
  r.file = f;
  // The first wait is from the start, so timers begun then keep their time.
  r.started = true;
  r.last = clock::Now();
  // The state the host set before recording began.
  std::fprintf(f, "# recorded input (KV_RECORD); play it with KV_TOUR\nhosttext %s\n",
               input::TextFromHost() ? "on" : "off");
  std::fflush(f);
  // Hooked up last, so the header and the hosttext line come before the first event.
  input::SetObserver(&Observe);
  return true;
}

void Closed() {
  Write("close");
}

void Stop() {
  State& r = R();
  if (!r.file) return;
  input::SetObserver(nullptr);
  std::fclose(r.file);
  r.file = nullptr;
}

bool Recording() {
  return R().file != nullptr;
}

bool FromEnvironment(std::string* error) {
  if (const char* t = std::getenv("KV_TRACE"); t && *t) {
    const std::string v = t;
    const std::string kWord = "messages";
    // Accepts the word alone or followed by a colon: "messages:A,B" passes on "A,B", while
    // "messagesX" is refused, and KV_RECORD is then not looked at.
    if (v.compare(0, kWord.size(), kWord) != 0 ||
        (v.size() > kWord.size() && v[kWord.size()] != ':')) {
      if (error)
        *error = "KV_TRACE=" + host::Printable(v) +
                 " is not a trace: use messages or messages:NAME,NAME (classes or messages)";
      return false;
    }
    trace::SetMessages(true, v.size() > kWord.size() ? std::string_view(v).substr(kWord.size() + 1)
                                                     : std::string_view());
  }
  if (const char* p = std::getenv("KV_RECORD"); p && *p) return Start(p, error);
  return true;
}

}  // namespace platform::record
