// How the X11 host puts the screen's pixels into its window: whole rows
// converted at a time, each scaled row made once and repeated, into a
// shared-memory image where the server offers MIT-SHM to this program, else
// into bands that each fit one put-image request.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/surface.h"

namespace platform::x11 {

// n screen pixels (0x00BBGGRR) to the server's (0x00RRGGBB), each repeated
// scale times.
void ConvertRow(const COLORREF* src, std::uint32_t* dst, int n, int scale);

class PixelSender {
 public:
  PixelSender() = default;
  ~PixelSender();
  PixelSender(const PixelSender&) = delete;
  PixelSender& operator=(const PixelSender&) = delete;

  // For a window of width x height pixels (the screen scaled) drawn with gc
  // at depth 24. Tries the shared image first; a server on another machine,
  // or one without the extension, gets requests.
  void Open(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc, int width, int height);
  // Screen rectangle r, scaled, at (ox, oy) + r's place in the window.
  void Send(const Surface& screen, const RECT& r, int scale, int ox, int oy);
  // Lets go of the shared image; before the connection closes.
  void Close();

 private:
  bool OpenShared();
  void SendShared(const Surface& screen, const RECT& r, int scale, int ox, int oy);
  void SendBands(const Surface& screen, const RECT& r, int scale, int ox, int oy);

  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_gcontext_t gc_ = 0;
  int width_ = 0, height_ = 0;
  // The shared image, width_ x height_, which the server may still be
  // reading while putPending_.
  std::uint32_t* shm_ = nullptr;
  std::uint32_t seg_ = 0;
  bool putPending_ = false;
  std::vector<std::uint32_t> band_;
};

}  // namespace platform::x11
