// The painter against an emulated terminal: random changes to the cells
// (runs, single cells, blocks of lines moved up or down, in any colours),
// painted, then what libvterm shows compared cell by cell with the model;
// on terminals with and without background-colour erase, filling the
// terminal and centred in a larger one. A difference aborts.
#include <vterm.h>

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/real/cell_painter.h"
#include "platform/real/colors.h"
#include "platform/real/terminfo.h"

namespace {

using namespace zem;

struct Kind {
  const char* term;
  int lines, cols;
};
constexpr Kind kKinds[] = {
    {"xterm-256color", 25, 80},   // erases with the background
    {"tmux-256color", 25, 80},    // erases to its own colours only
    {"xterm", 25, 80},            // 8 colours, bright as bold
    {"xterm-256color", 30, 100},  // the model centred
    {"tmux-256color", 27, 83},
};

// Characters one cell wide in every emulator: blank, letters, lines, blocks.
constexpr char32_t kGlyphs[] = {U' ', U'a', U'x', U'Z', U'\u2550', U'\u2500', U'\u2502', U'\u2588',
                                U'\u2591', U'\u00e9', U'\u263a', U'\u2191', U'.', U'|', U'-', U'?'};

struct Loaded {
  std::optional<TermCaps> caps;
  ColorDepth depth = ColorDepth::none;
};

const Loaded& loaded(std::size_t kind) {
  static const std::array<Loaded, std::size(kKinds)> all = [] {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::array<Loaded, std::size(kKinds)> a;
    for (std::size_t i = 0; i < a.size(); ++i) {
      std::string why;
      a[i].caps = TermCaps::load(kKinds[i].term, -1, why);
      if (!a[i].caps) {
        std::fprintf(stderr, "%s\n", why.c_str());
        std::abort();
      }
      a[i].depth = color_depth(a[i].caps->colors, a[i].caps->pairs);
    }
    return a;
  }();
  return all[kind];
}

Pen pen_of(std::uint8_t attr, ColorDepth depth) {
  const TermColor c = term_color(attr, depth);
  Pen p;
  p.fg = static_cast<std::int16_t>(c.fg);
  p.bg = static_cast<std::int16_t>(c.bg);
  p.bold = c.bold;
  p.blink = c.blink;
  return p;
}

// Reads the input a byte at a time; 0 once it is used up.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class Emulator {
 public:
  Emulator(int lines, int cols) : lines_(lines), cols_(cols), vt_(vterm_new(lines, cols)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // Aborts, naming the cell, where the terminal does not show `want`.
  void check(const GlyphScreen& want, const std::optional<std::array<int, 2>>& cursor) const {
    const int top = (lines_ - kRows) / 2, left = (cols_ - kCols) / 2;
    for (int r = 0; r < lines_; ++r)
      for (int c = 0; c < cols_; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        const int mr = r - top, mc = c - left;
        if (mr < 0 || mr >= kRows || mc < 0 || mc >= kCols) {
          if (ch != U' ' || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) fail(r, c, "outside the model, not blank");
          continue;
        }
        const Glyph& g = want[static_cast<std::size_t>(mr * kCols + mc)];
        if (ch != g.ch) fail(r, c, "character");
        if (!VTERM_COLOR_IS_INDEXED(&cell.bg) || cell.bg.indexed.idx != g.pen.bg) fail(r, c, "background");
        if (g.ch == U' ') continue;  // a blank shows no foreground
        if (!VTERM_COLOR_IS_INDEXED(&cell.fg) || cell.fg.indexed.idx != g.pen.fg) fail(r, c, "foreground");
        if (static_cast<bool>(cell.attrs.blink) != g.pen.blink) fail(r, c, "blink");
        if (static_cast<bool>(cell.attrs.bold) != g.pen.bold) fail(r, c, "bold");
      }
    if (cursor) {
      VTermPos pos{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
      if (pos.row != top + (*cursor)[0] || pos.col != left + (*cursor)[1]) fail(pos.row, pos.col, "cursor");
    }
  }

 private:
  [[noreturn]] static void fail(int r, int c, const char* what) {
    std::fprintf(stderr, "terminal row %d column %d: %s\n", r + 1, c + 1, what);
    std::abort();
  }

  int lines_, cols_;
  VTerm* vt_;
  VTermScreen* screen_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  const std::size_t kind = static_cast<std::size_t>(in.next()) % std::size(kKinds);
  const Kind& k = kKinds[kind];
  const TermCaps& caps = *loaded(kind).caps;
  const ColorDepth depth = loaded(kind).depth;
  Emulator term(k.lines, k.cols);
  CellPainter painter(caps, true);
  const auto clear = [&] {
    term.write(painter.release() + caps[Cap::sgr0] + caps[Cap::clear]);
    painter.cleared(k.lines, k.cols, (k.lines - kRows) / 2, (k.cols - kCols) / 2);
  };
  clear();
  GlyphScreen want(kCells, Glyph{U' ', pen_of(0x07, depth)});
  std::optional<std::array<int, 2>> cursor;
  const auto paint = [&] {
    std::string out;
    painter.paint(want, cursor, out);
    term.write(out);
    term.check(want, cursor);
  };
  while (in.more()) {
    const int op = in.next();
    const Glyph g{kGlyphs[in.next() % std::size(kGlyphs)], pen_of(in.next(), depth)};
    const int row = in.next() % kRows, col = in.next() % kCols;
    switch (op % 6) {
      case 0: {  // a run of one glyph, to the end of the line at most
        const int n = in.next() % (kCols - col) + 1;
        for (int c = col; c < col + n; ++c) want[static_cast<std::size_t>(row * kCols + c)] = g;
        break;
      }
      case 1:  // one cell
        want[static_cast<std::size_t>(row * kCols + col)] = g;
        break;
      case 2: {  // lines row..bottom moved by a few, the lines left blank in g's pen
        const int bottom = row + in.next() % (kRows - row);
        const int by = in.next() % 7 - 3;
        const GlyphScreen before = want;
        for (int r = row; r <= bottom; ++r) {
          const int from = r + by;
          for (int c = 0; c < kCols; ++c)
            want[static_cast<std::size_t>(r * kCols + c)] =
                from >= row && from <= bottom ? before[static_cast<std::size_t>(from * kCols + c)] : Glyph{U' ', g.pen};
        }
        break;
      }
      case 3:  // the cursor shown there, or hidden
        cursor = (in.next() & 1) ? std::optional(std::array<int, 2>{row, col}) : std::nullopt;
        break;
      case 4:
        paint();
        break;
      case 5:  // the screen forgotten and cleared, as after a resize
        clear();
        break;
    }
  }
  paint();
  return 0;
}
