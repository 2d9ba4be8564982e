// A window that records every message it receives, in order. Use it as a
// parent, owner or notify target and assert on what arrived.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/api.h"

namespace platform::testkit {

struct SpiedMessage {
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

class MessageSpy {
 public:
  // A visible pop-up (or a child of `parent`) of class "KvTestSpy" with a
  // grey (COLOR_BTNFACE) background. The spy answers every message with
  // DefWindowProc unless a reaction is set.
  explicit MessageSpy(RECT rect = {0, 0, 400, 300}, HWND parent = nullptr, DWORD style = 0);
  ~MessageSpy();
  MessageSpy(const MessageSpy&) = delete;
  MessageSpy& operator=(const MessageSpy&) = delete;

  HWND hwnd() const { return hwnd_; }
  const std::vector<SpiedMessage>& messages() const { return log_; }
  void Clear() { log_.clear(); }
  // The messages with this id, in order.
  std::vector<SpiedMessage> Of(UINT message) const;
  int Count(UINT message) const;
  // Count of `message` whose wParam is the given window.
  int CountFrom(UINT message, HWND sender) const;
  // Optional reaction: called for every message after it is recorded; set
  // *result and return true to answer instead of DefWindowProc.
  std::function<bool(UINT, WPARAM, LPARAM, LRESULT* result)> react;

 private:
  static LRESULT Proc(HWND, UINT, WPARAM, LPARAM);
  HWND hwnd_;
  std::vector<SpiedMessage> log_;
};

// The name of a message for failure output ("WM_PAINT", "WM_USER+110").
std::string MessageName(UINT message);

}  // namespace platform::testkit
