// The text screen model: rows of 80 cells, each a code page 437 character
// and an attribute byte, plus the cursor. It has 25 rows (2000 cells) unless
// the program asks for more (today's keys fill a taller terminal). The
// program draws only into this model; the display backend brings it to the
// terminal when the program waits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zem {

inline constexpr int kRows = 25;  // the rows the screen has always had
inline constexpr int kCols = 80;
inline constexpr int kCells = kRows * kCols;

// A cell as the PC stored it: character in the low byte, attribute above.
using Cell = std::uint16_t;

constexpr Cell make_cell(std::uint8_t ch, std::uint8_t attr) {
  return static_cast<Cell>(ch | (attr << 8));
}
constexpr std::uint8_t cell_char(Cell c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t cell_attr(Cell c) { return static_cast<std::uint8_t>(c >> 8); }

struct TextScreen {
  // Row after row, kCols cells each: the row count is cells.size() / kCols.
  std::vector<Cell> cells = std::vector<Cell>(kCells);
  int cursor_row = 1;  // 1..rows()
  int cursor_col = 1;  // 1..80
  bool cursor_visible = true;
  // Cursor shape as start and end scan lines of the character cell; a tall
  // cursor (end - start >= 2) is shown as a block, any other as an underline.
  int cursor_start = 7;
  int cursor_end = 8;

  int rows() const { return static_cast<int>(cells.size()) / kCols; }
  static constexpr int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  Cell at(int row, int col) const { return cells[static_cast<std::size_t>(index(row, col))]; }
  std::uint8_t char_at(int row, int col) const { return cell_char(at(row, col)); }
  std::uint8_t attr_at(int row, int col) const { return cell_attr(at(row, col)); }

  // Characters of columns first..last of a row, as stored (CP437 bytes).
  std::string text(int row, int first = 1, int last = kCols) const {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(char_at(row, c));
    return s;
  }

  void set_cursor(int row, int col) { cursor_row = row; cursor_col = col; }
};

}  // namespace zem
