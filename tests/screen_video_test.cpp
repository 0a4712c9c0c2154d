// Direct video primitives at their edges: whole-screen copies, cell runs and
// screen image files of every awkward size.
#include <gtest/gtest.h>

#include <vector>

#include "screen/video.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

// Checks vsave, vrestore, cellfill and loadscr at the limits of their cell arrays. Screens and
// buffers start at zero or at a known value, so a test can compare the cells that were left alone
// as well as those that were written. The loadscr tests put image files into a TempDir and load
// them through DosFiles, and the last one passes the buffer on to vrestore to see the picture on a
// screen.
TEST(Vsave, WholeScreenInScreenOrderAndBack) {
  TextScreen s;
  // Gives each cell its own non-zero value, from 1 up to 1999 * 7 + 1 = 13994, so a skipped or
  // swapped cell cannot go unnoticed.
  for (int i = 0; i < kCells; ++i) s.cells[static_cast<std::size_t>(i)] = static_cast<Cell>(i * 7 + 1);
  CellBuf buf{};
  vsave(s, 1, 1, 25, 80, buf, 0);
  for (int i = 0; i < kCells; ++i) ASSERT_EQ(buf[static_cast<std::size_t>(i)], static_cast<Cell>(i * 7 + 1)) << i;
  // The 25 x 80 cells take indices 0 to 1999, so the cell after them must keep its zero.
  EXPECT_EQ(buf[2000], 0);
  TextScreen other;
  vrestore(other, 1, 1, 25, 80, buf, 0);
  EXPECT_EQ(other.cells, s.cells);
}

TEST(Vsave, ArrayTooSmallStopsAtItsEnd) {
  TextScreen s;
  vprint(s, "ABCDEF", 1, 1, 7);
  std::array<Cell, 4> small{};
  vsave(s, 1, 1, 2, 3, small, 1);  // 6 cells wanted, 3 fit
  // Saving starts at index 1, so index 0 stays zero and row 1 uses up indices 1 to 3.
  EXPECT_EQ(small, (std::array<Cell, 4>{0, make_cell('A', 7), make_cell('B', 7), make_cell('C', 7)}));
  TextScreen t;
  vrestore(t, 1, 1, 2, 3, small, 1);
  EXPECT_EQ(t.text(1, 1, 3), "ABC");
  // Row 2 would need index 4 and up, which the array lacks, so vrestore leaves that row of the
  // screen as it was.
  EXPECT_EQ(t.at(2, 1), 0);
}

TEST(Cellfill, CountsAndBounds) {
  const struct {
    std::size_t first;
    int count;
    int filled_from, filled_to;  // inclusive; from > to: nothing
  } cases[] = {{3, 0, 1, 0}, {3, 2, 3, 4}, {0, -4, 1, 0}, {8, 5, 8, 9}};
  for (const auto& c : cases) {
    std::array<Cell, 10> a{};
    // Five cells from index 8 would reach 12, but the fill must end at 9; a count of 0 or -4
    // writes nothing.
    cellfill(a, c.first, 0x1741, c.count);
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(a[static_cast<std::size_t>(i)], (i >= c.filled_from && i <= c.filled_to) ? 0x1741 : 0)
          << c.first << "/" << c.count << " at " << i;
  }
}

// A screen image: the 7-byte header, then character and attribute bytes.
std::string image(std::size_t data_bytes) {
  std::string s = "HEADER!";
  // Cell k holds letter k % 26 with attribute 0x1E. Five data bytes give 'a' and 'b' with their
  // attributes, then a lone 'c'.
  for (std::size_t i = 0; i < data_bytes; ++i) s += static_cast<char>(i % 2 == 0 ? 'a' + (i / 2) % 26 : 0x1E);
  return s;
}

TEST(Loadscr, FilesOfEverySize) {
  TempDir dir;
  dir.write("full.scr", image(4000));
  dir.write("short.scr", image(130));   // 65 cells
  dir.write("odd.scr", image(5));       // two cells and a character
  dir.write("long.scr", image(70000));  // more than any destination holds
  dir.write("header.scr", "HEADER!");
  dir.write("tiny.scr", "HEA");
  std::filesystem::create_directory(dir / "dir.scr");
  const DosFiles files(dir.path());
  constexpr Cell old = make_cell('.', 0x07);
  const struct {
    std::string name;
    std::size_t first;
    std::size_t loaded;  // cells replaced from `first` on
    bool half = false;   // one more cell gets only its character
  } cases[] = {
      {"full.scr", 0, 2000},  {"FULL.SCR", 1, 2000}, {"short.scr", 0, 65}, {"odd.scr", 0, 2, true},
      {"long.scr", 0, 2001},  {"long.scr", 1990, 11}, {"header.scr", 0, 0}, {"tiny.scr", 0, 0},
      {"missing.scr", 0, 0},  {"dir.scr", 0, 0},     {"", 0, 0},           {std::string(65, 'x'), 0, 0},
  };
  for (const auto& c : cases) {
    CellBuf buf;
    // No image cell equals '.' with 0x07, so a cell that was not loaded can be told from a loaded
    // one.
    buf.fill(old);
    loadscr(files, c.name, buf, c.first);
    for (std::size_t i = 0; i < buf.size(); ++i) {
      Cell want = old;
      if (i >= c.first && i < c.first + c.loaded) {
        // Letters count from the start of the image, not of the buffer: with first = 1990, index
        // 1990 must hold 'a'.
        const std::size_t k = i - c.first;
        want = make_cell(static_cast<std::uint8_t>('a' + k % 26), 0x1E);
      } else if (c.half && i == c.first + c.loaded) {
        // For odd.scr this is index 2: 'c' from the fifth byte, with the attribute 0x07 that was
        // already there.
        want = make_cell(static_cast<std::uint8_t>('a' + c.loaded % 26), 0x07);
      }
      ASSERT_EQ(buf[i], want) << c.name.substr(0, 12) << " from " << c.first << " at " << i;
    }
  }
}

TEST(Loadscr, ShownFullScreenExactly) {
  TempDir dir;
  dir.write("pic.scr", image(4000));
  CellBuf buf{};
  // The name is asked for in upper case although the file was written in lower case.
  loadscr(DosFiles(dir.path()), "PIC.SCR", buf, 0);
  TextScreen s;
  vrestore(s, 1, 1, 25, 80, buf, 0);
  EXPECT_EQ(s.text(1, 1, 5), "abcde");
  EXPECT_EQ(s.char_at(25, 80), 'a' + 1999 % 26);
  EXPECT_EQ(s.attr_at(13, 40), 0x1E);
}

}  // namespace
}  // namespace zem
