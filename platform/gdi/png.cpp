// PNG files of a Surface area, through libpng.
#include "platform/gdi/png.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

namespace {
// Closes the file on every return path of WritePng; unique_ptr skips the deleter for a null
// pointer, so a failed fopen is never passed to fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns false so that callers can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}
}  // namespace

bool WritePng(const Surface& surface, const RECT& area, const std::string& path,
              std::string* error) {
  // For an 8 by 8 surface, an area of {-5, 0, 10, 4} becomes {0, 0, 8, 4}.
  const RECT r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, surface.width),
               std::min(area.bottom, surface.height)};
  // Must come before fopen, whose "wb" mode would truncate an existing file even when there is
  // nothing to write.
  if (r.right <= r.left || r.bottom <= r.top) return Fail(error, "empty area");
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return Fail(error, "cannot open " + path + " for writing");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return Fail(error, "libpng: out of memory");
  png_infop info = png_create_info_struct(png);
  // With no error handler passed above, libpng reports failures by jumping back here, so this has
  // to run before the calls below.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Fail(error, "libpng: write error on " + path);
  }
  png_init_io(png, f.get());
  const int w = r.right - r.left, h = r.bottom - r.top;
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = surface.At(x, y);
      // Columns count from the clipped left edge: with r.left 10, x 12 lands at byte 6.
      png_byte* p = &row[static_cast<std::size_t>(x - r.left) * 3];
      p[0] = GetRValue(c), p[1] = GetGValue(c), p[2] = GetBValue(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const Surface& surface, const std::string& path, std::string* error) {
  return WritePng(surface, RECT{0, 0, surface.width, surface.height}, path, error);
}

// *out is assigned only after decoding succeeds, so a failed read leaves the caller's surface as
// it was.
bool ReadPng(const std::string& path, Surface* out, std::string* error) {
  if (!out) return Fail(error, "no output surface");
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str()))
    return Fail(error, "cannot read " + path);
  // Set after the header is read and before PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buf(PNG_IMAGE_SIZE(image));
  // With a null background, transparent pixels blend onto the zeroed buffer, that is onto black.
  // Stride 0 means tightly packed rows, as the index below expects.
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) {
    png_image_free(&image);
    return Fail(error, "cannot decode " + path);
  }
  *out = Surface(static_cast<int>(image.width), static_cast<int>(image.height));
  for (int y = 0; y < out->height; ++y)
    for (int x = 0; x < out->width; ++x) {
      const png_byte* p = &buf[(static_cast<std::size_t>(y) * out->width + x) * 3];
      out->At(x, y) = RGB(p[0], p[1], p[2]);
    }
  return true;
}

}  // namespace platform
