// Another X client that holds the CLIPBOARD selection and answers for it
// as a test tells it: at once, in parts (INCR), never, with a refusal or
// with no text.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would clash with the test framework.
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on

namespace e2e {

// The answer to a request for a selection, a refusal until the caller
// names the property it filled.
inline XEvent SelectionReply(const XSelectionRequestEvent& r) {
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.requestor = r.requestor;
  reply.xselection.selection = r.selection;
  reply.xselection.target = r.target;
  reply.xselection.time = r.time;
  reply.xselection.property = 0;
  return reply;
}

// Another X client that takes CLIPBOARD and answers requests for it as
// told, on a thread and a connection of its own.
class Holder {
 public:
  enum class Way {
    kText,     // the whole text in one property
    kInParts,  // INCR: the text in parts, each after the last was read
    kRefuse,   // no property, for every target
    kSilent,   // never answers
    kLate,     // the whole text, but only after 800 ms
    kNotText,  // UTF8_STRING asked for, an image given
    kNoOne,    // takes the selection and lets it go: nobody holds it
  };

  Holder(const std::string& display, Way way, std::string utf8 = "", std::size_t part = 4096)
      : d_(XOpenDisplay(display.c_str())), way_(way), text_(std::move(utf8)), part_(part) {
    if (!d_) return;
    win_ = XCreateSimpleWindow(d_, DefaultRootWindow(d_), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d_, "CLIPBOARD", False);
    utf8_ = XInternAtom(d_, "UTF8_STRING", False);
    incr_ = XInternAtom(d_, "INCR", False);
    png_ = XInternAtom(d_, "image/png", False);
    XSetSelectionOwner(d_, clipboard_, win_, CurrentTime);
    XSync(d_, False);
    held_ = XGetSelectionOwner(d_, clipboard_) == win_;
    if (way_ == Way::kNoOne) XSetSelectionOwner(d_, clipboard_, 0, CurrentTime), XSync(d_, False);
    thread_ = std::thread([this] { Serve(); });
  }
  ~Holder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (d_) XCloseDisplay(d_);
  }
  bool ok() const { return d_ && held_; }
  int requests() const { return requests_; }
  // True once a transfer in parts has sent its last (empty) part.
  bool finished() const { return finished_; }

 private:
  void Serve() {
    while (!stop_) {
      while (XPending(d_)) {
        XEvent e;
        XNextEvent(d_, &e);
        if (e.type == SelectionRequest && way_ == Way::kLate) {
          ++requests_;
          late_.push_back({e.xselectionrequest, std::chrono::steady_clock::now()});
        } else if (e.type == SelectionRequest) {
          Answer(e.xselectionrequest);
        }
        if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete &&
            e.xproperty.window == to_ && e.xproperty.atom == property_)
          NextPart();
      }
      const auto now = std::chrono::steady_clock::now();
      while (!late_.empty() && now - late_.front().second > std::chrono::milliseconds(800)) {
        Reply(late_.front().first);
        late_.erase(late_.begin());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void Answer(const XSelectionRequestEvent& r) {
    ++requests_;
    if (way_ != Way::kSilent) Reply(r);
  }
  void Reply(const XSelectionRequestEvent& r) {
    XEvent reply = SelectionReply(r);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    if (r.target == utf8_ && (way_ == Way::kText || way_ == Way::kLate)) {
      XChangeProperty(d_, r.requestor, r.property, utf8_, 8, PropModeReplace, bytes,
                      static_cast<int>(text_.size()));
      reply.xselection.property = r.property;
    } else if (r.target == utf8_ && way_ == Way::kNotText) {
      XChangeProperty(d_, r.requestor, r.property, png_, 8, PropModeReplace, bytes,
                      static_cast<int>(text_.size()));
      reply.xselection.property = r.property;
    } else if (r.target == utf8_ && way_ == Way::kInParts) {
      // The parts follow, each when the requestor has deleted the one before.
      XSelectInput(d_, r.requestor, PropertyChangeMask);
      const long size = static_cast<long>(text_.size());
      XChangeProperty(d_, r.requestor, r.property, incr_, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&size), 1);
      to_ = r.requestor, property_ = r.property, sent_ = 0;
      reply.xselection.property = r.property;
    }
    XSendEvent(d_, r.requestor, False, NoEventMask, &reply);
    XFlush(d_);
  }
  void NextPart() {
    if (finished_) return;
    const std::size_t n = std::min(part_, text_.size() - sent_);
    XChangeProperty(d_, to_, property_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text_.data() + sent_),
                    static_cast<int>(n));
    XFlush(d_);
    sent_ += n;
    if (n == 0) finished_ = true;
  }

  Display* d_;
  Way way_;
  std::string text_;
  std::size_t part_;
  Window win_ = 0, to_ = 0;
  Atom clipboard_ = 0, utf8_ = 0, incr_ = 0, png_ = 0, property_ = 0;
  std::size_t sent_ = 0;
  std::vector<std::pair<XSelectionRequestEvent, std::chrono::steady_clock::time_point>> late_;
  bool held_ = false;
  std::atomic<bool> stop_{false}, finished_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace e2e
