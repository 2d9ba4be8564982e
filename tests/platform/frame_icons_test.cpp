// The 16-colour icon pictures: decoding, its faults, and LoadIcon/DrawIcon
// with transparency on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/icons.h"
#include "tests/fixtures/pixels.h"
#include "tests/fixtures/robot.h"

namespace {

// A 32-row picture: a red frame, a transparent inside with a blue middle square.
std::vector<std::string> Picture() {
  std::vector<std::string> rows(32, std::string(32, '.'));
  // One index draws the four sides at once: it is the column for rows 0 and 31 and the row for
  // columns 0 and 31.
  for (int i = 0; i < 32; ++i) rows[0][i] = rows[31][i] = rows[i][0] = rows[i][31] = '9';
  // The square covers rows and columns 12 to 19, eight each way. The pixel and digit positions
  // checked in the tests depend on these bounds.
  for (int y = 12; y < 20; ++y)
    for (int x = 12; x < 20; ++x) rows[y][x] = 'c';  // lower case works too
  return rows;
}

// The pointers borrow the strings' buffers, so rows must outlive the result and stay unchanged
// while it is in use.
std::vector<const char*> Ptrs(const std::vector<std::string>& rows) {
  std::vector<const char*> p;
  for (const auto& r : rows) p.push_back(r.c_str());
  return p;
}

TEST(Icons, DecodeReadsPaletteDigitsAndTransparencyAndEncodeGivesThemBack) {
  const auto rows = Picture();
  auto img = platform::icons::Decode(Ptrs(rows).data(), 32);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->pixels[0], RGB(255, 0, 0));
  EXPECT_EQ(img->mask[0], 0);
  // Pixels run row by row, so 32 + 1 is row 1, column 1, just inside the frame. A mask of 1 means
  // transparent and 0 opaque.
  EXPECT_EQ(img->mask[32 + 1], 1);
  EXPECT_EQ(img->pixels[15 * 32 + 15], RGB(0, 0, 255));
  const auto back = platform::icons::Encode(*img);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->substr(0, 33), std::string(32, '9') + "\n");
  // An encoded row takes 33 characters, 32 digits and a line break, so row 15, column 12 starts at
  // 15 * 33 + 12 = 507. The digits come back in upper case although the picture used lower case.
  EXPECT_EQ(back->substr(15 * 33 + 12, 8), "CCCCCCCC");
  // Pixel 5 lies in the opaque top row, so Encode has to find a digit for its colour and cannot
  // write it as transparent.
  img->pixels[5] = RGB(1, 2, 3);
  EXPECT_FALSE(platform::icons::Encode(*img)) << "a colour outside the palette has no digit";
}

TEST(Icons, MalformedPicturesAreRefusedWithWhere) {
  struct Case {
    int row;
    std::string text;
    std::string where;
  } cases[] = {
      {3, std::string(31, '.'), "row 3"},
      {4, std::string(33, '.'), "row 4"},
      {5, std::string(10, '.') + "G" + std::string(21, '.'), "row 5, column 10"},
  };
  // Each case spoils one row of a good picture: one character short, one too many, or the right
  // length with a letter just past the last hex digit. Rows and columns in the messages count from
  // 0.
  for (const Case& c : cases) {
    auto rows = Picture();
    rows[static_cast<std::size_t>(c.row)] = c.text;
    std::string error;
    EXPECT_FALSE(platform::icons::Decode(Ptrs(rows).data(), 32, &error));
    EXPECT_NE(error.find(c.where), std::string::npos) << error;
  }
  std::string error;
  auto rows = Picture();
  // The rows themselves are good; only the count passed is wrong, and the message must give the
  // size that is needed.
  EXPECT_FALSE(platform::icons::Decode(Ptrs(rows).data(), 31, &error));
  EXPECT_NE(error.find("32 rows"), std::string::npos);
}

class IconDraw : public kvtest::PlatformTest {};

TEST_F(IconDraw, LoadIconReturnsTheRegisteredIconAndDrawIconKeepsWhatIsUnderTransparentPixels) {
  const auto rows = Picture();
  const char* arr[32];
  // The array holds pointers into rows, which therefore stays alive for the whole test.
  for (int i = 0; i < 32; ++i) arr[i] = rows[static_cast<std::size_t>(i)].c_str();
  const HICON icon = platform::icons::Register(MAKEINTRESOURCE(77), arr);
  ASSERT_TRUE(icon);
  EXPECT_EQ(LoadIcon(HINSTANCE(), MAKEINTRESOURCE(77)), icon);
  HDC dc = GetDC(HWND());  // the desktop
  DrawIcon(dc, 100, 100, icon);
  ReleaseDC(HWND(), dc);
  // With the icon's corner at 100,100, the three points are picture positions 0,0 on the frame,
  // 5,5 in the transparent part and 15,15 in the blue square.
  EXPECT_EQ(kvtest::ScreenPixel(100, 100), RGB(255, 0, 0));
  EXPECT_EQ(kvtest::ScreenPixel(105, 105), GetSysColor(COLOR_BACKGROUND)) << "transparent";
  EXPECT_EQ(kvtest::ScreenPixel(115, 115), RGB(0, 0, 255));
  platform::icons::RegisterStandardIcons();
  for (LPCSTR id : {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, IDI_APPLICATION}) {
    const platform::IconImage* img = platform::IconImageOf(LoadIcon(HINSTANCE(), id));
    ASSERT_TRUE(img);
    // Encode serves as the palette check, since it returns nothing when an opaque pixel has a
    // colour without a digit.
    EXPECT_TRUE(platform::icons::Encode(*img)) << "the system icons use the 16 colours";
  }
}

}  // namespace
