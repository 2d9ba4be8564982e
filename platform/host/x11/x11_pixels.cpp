// The X11 host's pixel path (x11_pixels.h).
#include "platform/host/x11/x11_pixels.h"

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/library.h"

namespace platform::x11 {

namespace {

// Eight pixels a vector: one AVX2 register, two SSE2 ones. Macros, not
// functions: a function returning one would change the ABI between the clones.
using Lanes = std::uint32_t __attribute__((vector_size(32)));
#define KV_LOAD(v, p) std::memcpy(&(v), (p), sizeof(Lanes))
#define KV_STORE(p, v) std::memcpy((p), &(v), sizeof(Lanes))
#define KV_SWAP(c) ((((c)&0xFFu) << 16) | ((c)&0xFF00u) | (((c) >> 16) & 0xFFu))

inline std::uint32_t Pixel(COLORREF c) {
  return KV_SWAP(c);
}

// The extension's library, loaded when a window opens: linked, every
// program of the pack, headless ones too, would load it at its start, and
// each symbol the loader looks up would search one library more.
struct ShmApi {
  xcb_extension_t* id = nullptr;
  decltype(&xcb_shm_attach_checked) attach = nullptr;
  decltype(&xcb_shm_detach) detach = nullptr;
  decltype(&xcb_shm_put_image) put = nullptr;
};

const ShmApi* Shm() {
  // Without it the host puts plain images; why is not worth a line.
  std::string why;
  return host::LoadOnce<ShmApi>(
      [](ShmApi* a, std::string* why) {
        void* lib = host::OpenLibrary("libxcb-shm.so.0", "libxcb-shm", why);
        if (!lib) return false;
        a->id = static_cast<xcb_extension_t*>(dlsym(lib, "xcb_shm_id"));
        const char* w = "libxcb-shm";
        return a->id && host::Bind(lib, a->attach, "xcb_shm_attach_checked", w, why) &&
               host::Bind(lib, a->detach, "xcb_shm_detach", w, why) &&
               host::Bind(lib, a->put, "xcb_shm_put_image", w, why);
      },
      &why);
}

}  // namespace

// Eight pixels a step: a frame of 640 x 480 in a fraction
// of the instructions of a pixel a step.
__attribute__((target_clones("avx2", "default"))) void ConvertRow(const COLORREF* src,
                                                                  std::uint32_t* dst, int n,
                                                                  int scale) {
  int x = 0;
  if (scale == 1) {
    for (; x + 8 <= n; x += 8) {
      Lanes v;
      KV_LOAD(v, src + x);
      v = KV_SWAP(v);
      KV_STORE(dst + x, v);
    }
    for (; x < n; ++x) dst[x] = Pixel(src[x]);
    return;
  }
  if (scale == 2) {
    for (; x + 8 <= n; x += 8, dst += 16) {
      Lanes v;
      KV_LOAD(v, src + x);
      v = KV_SWAP(v);
      const Lanes lo = __builtin_shufflevector(v, v, 0, 0, 1, 1, 2, 2, 3, 3);
      const Lanes hi = __builtin_shufflevector(v, v, 4, 4, 5, 5, 6, 6, 7, 7);
      KV_STORE(dst, lo);
      KV_STORE(dst + 8, hi);
    }
    for (; x < n; ++x, dst += 2) dst[0] = dst[1] = Pixel(src[x]);
    return;
  }
  for (; x < n; ++x) {
    const std::uint32_t p = Pixel(src[x]);
    for (int i = 0; i < scale; ++i) *dst++ = p;
  }
}

PixelSender::~PixelSender() {
  Close();
}

void PixelSender::Open(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc, int width,
                       int height) {
  c_ = c;
  window_ = window;
  gc_ = gc;
  width_ = width;
  height_ = height;
  OpenShared();
}

bool PixelSender::OpenShared() {
  const ShmApi* shm = Shm();
  if (!shm) return false;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, shm->id);
  if (!ext || !ext->present) return false;
  const std::size_t bytes = std::size_t(width_) * std::size_t(height_) * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (id < 0) return false;
  void* at = shmat(id, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    return false;
  }
  seg_ = xcb_generate_id(c_);
  // A server on another machine cannot attach it: the check says so.
  xcb_generic_error_t* error =
      xcb_request_check(c_, shm->attach(c_, seg_, static_cast<std::uint32_t>(id), 1));
  // Attached (or refused): the segment goes when both sides let go of it.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    shmdt(at);
    seg_ = 0;
    return false;
  }
  shm_ = static_cast<std::uint32_t*>(at);
  return true;
}

void PixelSender::Close() {
  if (!shm_) return;
  if (!xcb_connection_has_error(c_)) Shm()->detach(c_, seg_);
  shmdt(shm_);
  shm_ = nullptr;
  putPending_ = false;
}

void PixelSender::Send(const Surface& screen, const RECT& r, int scale, int ox, int oy) {
  if (shm_)
    SendShared(screen, r, scale, ox, oy);
  else
    SendBands(screen, r, scale, ox, oy);
}

void PixelSender::SendShared(const Surface& screen, const RECT& r, int scale, int ox, int oy) {
  // The server reads the image when it takes the request: an answer to any
  // later request means it is done, and it may be written again.
  if (putPending_) {
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    putPending_ = false;
  }
  const int k = scale, rw = r.right - r.left, outW = rw * k;
  const std::size_t stride = std::size_t(width_);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint32_t* row = shm_ + std::size_t(y) * k * stride + std::size_t(r.left) * k;
    ConvertRow(&screen.pixels[std::size_t(y) * screen.width + r.left], row, rw, k);
    for (int i = 1; i < k; ++i) std::memcpy(row + i * stride, row, std::size_t(outW) * 4);
  }
  Shm()->put(c_, window_, gc_, static_cast<std::uint16_t>(width_),
             static_cast<std::uint16_t>(height_), static_cast<std::uint16_t>(r.left * k),
             static_cast<std::uint16_t>(r.top * k), static_cast<std::uint16_t>(outW),
             static_cast<std::uint16_t>((r.bottom - r.top) * k),
             static_cast<std::int16_t>(ox + r.left * k), static_cast<std::int16_t>(oy + r.top * k),
             24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, seg_, 0);
  putPending_ = true;
}

void PixelSender::SendBands(const Surface& screen, const RECT& r, int scale, int ox, int oy) {
  const int k = scale, rw = r.right - r.left, outW = rw * k;
  const std::size_t maxBytes = std::size_t(xcb_get_maximum_request_length(c_)) * 4 - 64;
  // Whole source rows a band, so each scaled row is converted once.
  const int bandRows =
      std::max(1, static_cast<int>(maxBytes / (std::size_t(outW) * 4 * std::size_t(k))));
  for (int top = r.top; top < r.bottom; top += bandRows) {
    const int rows = std::min(bandRows, r.bottom - top);
    band_.resize(std::size_t(outW) * rows * k);
    std::uint32_t* out = band_.data();
    for (int y = top; y < top + rows; ++y, out += std::size_t(outW) * k) {
      ConvertRow(&screen.pixels[std::size_t(y) * screen.width + r.left], out, rw, k);
      for (int i = 1; i < k; ++i) std::memcpy(out + i * outW, out, std::size_t(outW) * 4);
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<std::uint16_t>(outW),
                  static_cast<std::uint16_t>(rows * k), static_cast<std::int16_t>(ox + r.left * k),
                  static_cast<std::int16_t>(oy + top * k), 0, 24,
                  static_cast<std::uint32_t>(band_.size() * 4),
                  reinterpret_cast<const std::uint8_t*>(band_.data()));
  }
}

}  // namespace platform::x11
