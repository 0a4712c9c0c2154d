// Framed windows, colour attributes and the direct video primitives.
#include <gtest/gtest.h>

#include "text/rounding.h"
#include "screen/screen_kit.h"

namespace zem {
namespace {

// Checks the rounding and attribute helpers, the printing and copying of cells, and the frames,
// titles and shadows that mywindow draws. The window tests start from a blank TextScreen with a
// FrameSet and a work buffer, draw, and then read single cells back. Border cells are compared by
// character code, so a change to a frame's characters has to be made here as well.
TEST(Rounding, HalvesGoToEven) {
  const struct { double x; std::int64_t want; } cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-1.5, -2}, {34.5, 34}, {2.4, 2}, {2.6, 3}};
  for (const auto& c : cases) EXPECT_EQ(round_half_even(c.x), c.want) << c.x;
}

TEST(MyAttr, Examples) {
  EXPECT_EQ(myattr(7, 0), 7);
  // The background counts sixteenfold: 1 * 16 + 15 = 31.
  EXPECT_EQ(myattr(15, 1), 31);
  // A foreground of 16 or more sets the top bit: 20 = 16 + 4 gives 128 + 4 = 132.
  EXPECT_EQ(myattr(20, 0), 132);
  EXPECT_EQ(myattr(31, 7), 255);
}

TEST(Vprint, WrapsIntoNextRowAndKeepsAttributesWith255) {
  TextScreen s;
  // Columns 75 to 80 take six characters, and the other four go on at column 1 of row 2.
  vprint(s, "0123456789", 1, 75, 0x1E);
  EXPECT_EQ(s.text(1, 75, 80), "012345");
  EXPECT_EQ(s.text(2, 1, 4), "6789");
  EXPECT_EQ(s.attr_at(2, 4), 0x1E);
  // 255 is no colour here: the cells keep the 0x1E that the wrapped text gave them.
  vprint(s, "ab", 2, 1, 255);
  EXPECT_EQ(s.text(2, 1, 2), "ab");
  EXPECT_EQ(s.attr_at(2, 1), 0x1E);
  vprint(s, "xyz", 25, 79, 7);  // the last character falls off the screen
  EXPECT_EQ(s.text(25, 79, 80), "xy");
}

TEST(Vsave, RoundTripAndOrder) {
  TextScreen s;
  vprint(s, "ABCD", 3, 10, 0x21);
  vprint(s, "EFGH", 4, 10, 0x22);
  std::array<Cell, 20> a{};
  vsave(s, 3, 10, 4, 13, a, 2);
  // Rows follow each other from index 2 on, so row 3 takes 2 to 5 and row 4 begins at 6.
  EXPECT_EQ(a[2], make_cell('A', 0x21));
  EXPECT_EQ(a[6], make_cell('E', 0x22));
  TextScreen copy = s;
  vprint(s, "zzzz", 3, 10, 1);
  vrestore(s, 3, 10, 4, 13, a, 2);
  EXPECT_EQ(s.cells, copy.cells);
}

TEST(Window, TitleCapColumns) {
  // The columns agree with 41 - len / 2 rounded half to even: 11 gives 35.5 and so 36, 13 gives
  // 34.5 and so 34.
  const struct { std::size_t len; int cap; } cases[] = {{10, 36}, {11, 36}, {13, 34}};
  for (const auto& c : cases) {
    TextScreen s;
    FrameSet f;
    CellBuf work{};
    mywindow(s, f, {.rect = {1, 1, 22, 80}, .style = 3, .attr = 0x1F, .title = std::string(c.len, 'T'), .title_attr = 0x1E},
             work);
    EXPECT_EQ(s.char_at(1, c.cap), 181) << c.len;
    EXPECT_EQ(s.char_at(1, c.cap + 1), ' ');
    EXPECT_EQ(s.char_at(1, c.cap + 2), 'T');
    EXPECT_EQ(s.attr_at(1, c.cap + 1), 0x1E);
    // A space stands on either side of the title. With 10 letters and the cap at 36, the title
    // fills 38 to 47 and the closing cap is at 49.
    EXPECT_EQ(s.char_at(1, c.cap + static_cast<int>(c.len) + 3), 198);
    EXPECT_EQ(s.char_at(1, 1), 213);
    EXPECT_EQ(s.char_at(1, 80), 184);
  }
}

TEST(Window, TitleTooLongIsDroppedAndSaid) {
  TextScreen s;
  FrameSet f;
  CellBuf work{};
  // The window is two columns wide, so neither text has room between its borders.
  const WindowFit fit = mywindow(
      s, f, {.rect = {6, 40, 17, 41}, .style = 1, .attr = 0x70, .title = "Orvane 1.4", .footer = "x", .title_attr = 0x70},
      work);
  EXPECT_FALSE(fit.title);
  EXPECT_FALSE(fit.footer);
  EXPECT_EQ(s.char_at(6, 40), 218);
  EXPECT_EQ(s.char_at(6, 41), 191);
  // Nothing of the dropped title may spill out to the left of the window.
  EXPECT_EQ(s.char_at(6, 36), 0);
  EXPECT_TRUE(mywindow(s, f, {.rect = {6, 1, 17, 80}, .style = 1, .title = "Orvane 1.4"}, work).title);
}

TEST(Window, ShadowCells) {
  TextScreen s;
  vprint(s, std::string(80, 'x'), 11, 1, 0x9F);  // blinking attributes under the shadow
  FrameSet f;
  CellBuf work{};
  mywindow(s, f, {.rect = {5, 10, 10, 30}, .style = 1, .attr = 0x17, .shadow = 1, .shadow_attr = 0x08}, work);
  EXPECT_EQ(s.attr_at(11, 8), 0x08);   // below the bottom-left corner, two columns left
  EXPECT_EQ(s.char_at(11, 8), 'x');    // the character stays
  EXPECT_EQ(s.attr_at(11, 30), 0x9F);  // below the bottom-right corner: untouched
  EXPECT_EQ(s.attr_at(6, 8), 0x08);    // the band left of the window
  // The side band starts one row below the window's top, so row 5 has no shadow.
  EXPECT_EQ(s.attr_at(5, 8), 0x00);
}

TEST(Window, Style7KeepsFillAtSidesAndHeightOneShowsBottomBorder) {
  TextScreen s;
  FrameSet f;
  CellBuf work{};
  mywindow(s, f, {.rect = {10, 2, 12, 78}, .style = 7, .attr = 0x17}, work);
  EXPECT_EQ(s.char_at(10, 2), 223);
  EXPECT_EQ(s.char_at(11, 2), 0);
  EXPECT_EQ(s.char_at(12, 78), 220);
  mywindow(s, f, {.rect = {20, 2, 20, 10}, .style = 1, .attr = 0x17}, work);
  // With one row, top and bottom border fall together, and the bottom corner 192 wins over the top
  // corner 218.
  EXPECT_EQ(s.char_at(20, 2), 192);
  mywindow(s, f, {.rect = {21, 2, 22, 10}, .style = 2, .attr = 0x17}, work);
  EXPECT_EQ(s.char_at(21, 2), 201);
  EXPECT_EQ(s.char_at(22, 2), 200);
}

TEST(Window, StyleZeroIsOnlyTheFill) {
  TextScreen s;
  FrameSet f;
  CellBuf work{};
  mywindow(s, f, {.rect = {2, 2, 4, 20}, .style = 0, .fill = 65, .attr = 0x17, .title = "title"}, work);
  // The corner and the left edge hold the fill, code 65 or 'A', where other styles put a border.
  EXPECT_EQ(s.text(2, 2, 4), "AAA");
  EXPECT_EQ(s.char_at(3, 2), 'A');
}

}  // namespace
}  // namespace zem
