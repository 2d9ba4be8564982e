#include "platform/host/record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/controls/clipboard.h"
#include "platform/host/script.h"
#include "platform/host/select.h"
#include "platform/win/trace.h"

namespace platform::record {

namespace {
struct State {
  std::FILE* file = nullptr;
  std::string path;
  std::string failure;  // why a line could not be written; the file is closed then
  bool started = false;
  DWORD last = 0;
  // The latest event's line waits for the next one, and while a paste waits
  // for the desktop's text every line waits: the text must come before the
  // event that pasted it.
  std::vector<std::pair<std::string, DWORD>> held;
  bool asking = false;
  std::optional<std::string> desktopText;  // the latest written
};
State& R() {
  static State r;
  return r;
}

const char* ButtonName(int b) {
  return b == input::kRight ? "right" : b == input::kMiddle ? "middle" : "left";
}

std::string Why(const std::string& path, int error) {
  return "KV_RECORD=" + host::Printable(path) + ": cannot write it: " + std::strerror(error);
}

// A full disk or a device that takes nothing: the recording stops there and
// the run ends saying so (Stop), rather than leave a cut file unnoticed.
void Check(State& r) {
  if (std::ferror(r.file) == 0 && std::fflush(r.file) == 0) return;
  const int error = errno ? errno : EIO;
  input::SetObserver(nullptr);
  clipboard::SetDesktopTextObserver({});
  r.held.clear();
  std::fclose(r.file);
  r.file = nullptr;
  r.failure = Why(r.path, error) + " (the recording is incomplete)";
}

void Put(State& r, const std::string& line, DWORD at) {
  // The gap carries timers (a held spin button repeats) into the replay.
  errno = 0;
  if (r.started && at != r.last)
    std::fprintf(r.file, "wait %u\n", static_cast<unsigned>(at - r.last));
  r.started = true;
  r.last = at;
  std::fprintf(r.file, "%s\n", line.c_str());
  Check(r);
}

void Release(State& r) {
  std::vector<std::pair<std::string, DWORD>> lines = std::move(r.held);
  r.held.clear();
  for (const auto& [line, at] : lines)
    if (r.file) Put(r, line, at);
}

void Write(const std::string& line) {
  State& r = R();
  if (!r.file) return;
  if (!r.asking) Release(r);
  if (r.file) r.held.emplace_back(line, clock::Now());
}

void PasteAsked() {
  R().asking = true;
}

// Another program's text that a paste read: the replay has no desktop, so
// the recording carries it, just before the event that pasted it.
void DesktopText(const std::optional<std::string>& text) {
  State& r = R();
  r.asking = false;
  if (!r.file) return;
  if (text && r.desktopText != text) {
    r.desktopText = text;
    Put(r, "clipboard " + script::QuoteText(*text),
        r.held.empty() ? clock::Now() : r.held.front().second);
  }
  // The event that pasted stays held: a later paste may come before it.
  while (r.held.size() > 1 && r.file) {
    const auto [line, at] = r.held.front();
    r.held.erase(r.held.begin());
    Put(r, line, at);
  }
}

// The same file, by another name (a link, "./x" for "x") included.
bool SameFile(const char* a, const char* b) {
  struct stat sa {
  }, sb{};
  return ::stat(a, &sa) == 0 && ::stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Opens for writing without waiting: a FIFO that no one reads is refused
// (ENXIO) rather than hold the program before its first window.
std::FILE* OpenForWriting(const std::string& path, int* error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    *error = errno;
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || ::fcntl(fd, F_SETFL, 0) != 0 ||
      (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)) {
    *error = errno;
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "w");
  if (!f) *error = errno, ::close(fd);
  return f;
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
  Stop();
  // Written over, the tour would be lost before it is read.
  if (const char* tour = std::getenv("KV_TOUR"); tour && *tour && SameFile(tour, path.c_str())) {
    if (error)
      *error = "KV_RECORD=" + host::Printable(path) +
               " is the tour that KV_TOUR reads; record to another file";
    return false;
  }
  // Past a file-size limit (ulimit -f) a write fails with EFBIG instead of
  // ending the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  int why = 0;
  std::FILE* f = OpenForWriting(path, &why);
  if (!f) {
    if (error)
      *error = why == ENXIO ? "KV_RECORD=" + host::Printable(path) +
                                  ": cannot write it: it is a FIFO that no program reads"
                            : Why(path, why);
    return false;
  }
  State& r = R();
  r.file = f;
  r.path = path;
  r.failure.clear();
  // The first wait is from the start, so timers begun then keep their time.
  r.started = true;
  r.last = clock::Now();
  // The state the host set before recording began.
  errno = 0;
  std::fprintf(f, "# recorded input (KV_RECORD); play it with KV_TOUR\nhosttext %s\n",
               input::TextFromHost() ? "on" : "off");
  Check(r);
  if (!r.file) {
    if (error) *error = r.failure;
    r.failure.clear();
    return false;
  }
  input::SetObserver(&Observe);
  clipboard::SetDesktopTextObserver({&PasteAsked, &DesktopText});
  return true;
}

void Closed() {
  Write("close");
}

bool Stop(std::string* error) {
  State& r = R();
  Release(r);
  r.desktopText.reset();
  r.asking = false;
  if (r.file) {
    input::SetObserver(nullptr);
    clipboard::SetDesktopTextObserver({});
    errno = 0;
    const bool ok = std::ferror(r.file) == 0 && std::fflush(r.file) == 0;
    const int why = errno ? errno : EIO;
    if (std::fclose(r.file) != 0 || !ok) r.failure = Why(r.path, ok ? errno : why);
    r.file = nullptr;
  }
  const std::string failure = std::move(r.failure);
  r.failure.clear();
  if (failure.empty()) return true;
  if (error) *error = failure;
  return false;
}

bool Recording() {
  return R().file != nullptr;
}

bool FromEnvironment(std::string* error) {
  if (const char* t = std::getenv("KV_TRACE"); t && *t) {
    const std::string v = t;
    const std::string kWord = "messages";
    if (v.compare(0, kWord.size(), kWord) != 0 ||
        (v.size() > kWord.size() && v[kWord.size()] != ':')) {
      if (error)
        *error = "KV_TRACE=" + host::Printable(v) +
                 " is not a trace: use messages or messages:NAME,NAME (classes or messages)";
      return false;
    }
    const std::string_view filter =
        v.size() > kWord.size() ? std::string_view(v).substr(kWord.size() + 1) : std::string_view();
    // A filter that names nothing known would trace nothing, silently.
    if (const std::string unknown = trace::UnknownFilterNames(filter); !unknown.empty()) {
      if (error)
        *error = "KV_TRACE=" + host::Printable(v) +
                 ": the trace knows no window class or message called " + host::Printable(unknown);
      return false;
    }
    trace::SetMessages(true, filter, true);
  }
  if (const char* p = std::getenv("KV_RECORD"); p && *p) return Start(p, error);
  return true;
}

}  // namespace platform::record
