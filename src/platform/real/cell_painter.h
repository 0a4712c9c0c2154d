// What the terminal shows of the cell model, and the bytes that bring it to
// a new picture: only the cells that differ, the colours and attributes
// only when they change (they stay set between updates), the cursor moved
// only where it must be and by the shortest of absolute and relative moves,
// blank runs erased, and a block of lines that moved scrolled instead of
// redrawn. Control strings come from the terminal's description.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/real/terminfo.h"
#include "platform/text_screen.h"

namespace zem {

// How a cell is drawn: colours (-1: the terminal's own) and attributes.
struct Pen {
  std::int16_t fg = -1;
  std::int16_t bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool acs = false;  // the line-drawing character set
  bool operator==(const Pen&) const = default;
};

// One cell as sent: a Unicode character (UTF-8) or, without UTF-8, a byte.
struct Glyph {
  char32_t ch = U' ';
  Pen pen;
  bool operator==(const Glyph&) const = default;
};

// The model's cells as sent: row after row of kCols glyphs.
using GlyphScreen = std::vector<Glyph>;

class CellPainter {
 public:
  // `caps` outlives the painter.
  CellPainter(const TermCaps& caps, bool utf8) : caps_(&caps), utf8_(utf8) {}

  // The terminal of `lines` x `cols` was just cleared to blanks in its own
  // colours, the cursor at the top left and the attributes off; the model,
  // of `rows` rows, stands at (`top`, `left`).
  void cleared(int lines, int cols, int top, int left, int rows = kRows);
  // The terminal of `lines` x `cols` shows text the painter does not know
  // in the first `rows` rows at its top left, where the model's first rows
  // go; the model's other cells, and those beyond the terminal's width,
  // are left as they are.
  void over_text(int lines, int cols, const GlyphScreen& want, int rows);
  // What the terminal shows is not known: the next update starts from a
  // clear screen.
  bool known() const { return known_; }
  // Bytes that turn the attributes off if they are on, for whoever writes
  // next; the screen is forgotten.
  std::string release();
  // Bytes that set `pen` for whoever writes next.
  std::string pen_bytes(const Pen& pen);

  // Appends to `out` what makes the terminal show `want`, the cursor left
  // on the model's cell `cursor` (0-based row, column) when given. `want`
  // has the rows the painter was told of (a model of other rows is drawn
  // whole, but what lies around it is not cleared).
  void paint(const GlyphScreen& want, std::optional<std::array<int, 2>> cursor, std::string& out);

 private:
  struct Scroll {
    int top = 0, bottom = 0;  // rows of the model, inclusive
    int by = 0;               // > 0: lines move up; < 0: down
    int gain = 0;
  };
  const std::string& cap(Cap c) const { return (*caps_)[c]; }
  Scroll best_scroll(const GlyphScreen& want) const;
  void scroll(const Scroll& s, std::string& out);
  // Every line; with `first`, the cells of that pen first over all lines.
  void paint_rows(const GlyphScreen& want, const Pen* first, std::string& out);
  void paint_row(const GlyphScreen& want, int row, const Pen* only, std::string& out);
  void put(const Glyph& g, int row, int col, std::string& out);
  void set_pen(const Pen& pen, std::string& out);
  void move_to(int row, int col, std::string& out);
  bool can_erase(const Pen& pen) const;
  int diff(const Glyph* a, const Glyph* b) const;

  const TermCaps* caps_;
  bool utf8_;
  GlyphScreen shown_ = GlyphScreen(kCells);
  int rows_ = kRows;  // the model's rows
  bool known_ = false;
  bool over_text_ = false;  // see over_text()
  int lines_ = 0, cols_ = 0, top_ = 0, left_ = 0;
  Pen pen_{};
  bool pen_known_ = false;
  bool touched_ = false;  // attributes were set since the last clear
  int row_ = 0, col_ = 0;  // the terminal's cursor
  bool cursor_known_ = false;
  bool wrap_pending_ = false;  // the last column was written on row_
};

// ESC [ a m ESC [ b m as ESC [ a ; b m: one sequence for one change.
std::string merge_sgr(const std::string& s);

}  // namespace zem
