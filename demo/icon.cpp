#include <cmath>

#include "demo/resources.h"

namespace demo {
namespace {

// The 16-colour palette entries the face uses.
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

double Dist(double x, double y, double cx, double cy) {
  return std::hypot(x - cx, y - cy);
}

// Inside an axis-aligned ellipse (pixel centres).
bool InEllipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx;
  const double dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

}  // namespace

platform::IconImage SmileyIcon() {
  platform::IconImage icon;
  icon.width = kIconSize;
  icon.height = kIconSize;
  icon.pixels.assign(std::size_t(kIconSize) * kIconSize, kBlack);
  icon.mask.assign(std::size_t(kIconSize) * kIconSize, 1);
  constexpr double c = 15.5;       // the face's centre, between the middle pixels
  constexpr double face = 15.0;    // outer radius
  constexpr double outline = 1.6;  // thickness of the black rim
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const double px = x + 0.5;
      const double py = y + 0.5;
      const double d = Dist(px, py, c + 0.5, c + 0.5);
      if (d > face) continue;  // transparent background
      const std::size_t i = std::size_t(y) * kIconSize + x;
      icon.mask[i] = 0;
      COLORREF colour = d > face - outline ? kBlack : kYellow;
      // Eyes: two upright black ovals.
      if (InEllipse(px, py, 11.5, 12.0, 2.0, 3.2) || InEllipse(px, py, 20.5, 12.0, 2.0, 3.2)) {
        colour = kBlack;
      }
      // The smile: a black arc in the lower half of the face.
      const double m = Dist(px, py, 16.0, 15.0);
      if (py > 18.0 && m >= 8.2 && m <= 9.8 && std::fabs(px - 16.0) <= 8.0) colour = kBlack;
      // The tongue: a red half-disc hanging from the middle of the smile.
      if (py > 24.0 && py < 27.6 && Dist(px, py, 16.0, 24.0) <= 3.6) colour = kRed;
      icon.pixels[i] = colour;
    }
  }
  return icon;
}

}  // namespace demo
