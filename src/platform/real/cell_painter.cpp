// The terminal's picture of the model and the bytes of an update; see
// cell_painter.h.
#include "platform/real/cell_painter.h"

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"

namespace zem {

namespace {

void append_glyph(std::string& out, char32_t cp, bool utf8) {
  if (!utf8 || cp < 0x80)
    out += static_cast<char>(cp < 0x100 ? cp : U'?');
  else
    append_utf8(out, cp);
}
int glyph_bytes(char32_t cp, bool utf8) {
  if (!utf8 || cp < 0x80) return 1;
  return cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// The parameters of an SGR sequence starting at `at` ("" for ESC [ m), and
// where it ends; npos when there is none there.
std::size_t sgr_at(const std::string& s, std::size_t at, std::string& params) {
  if (s.compare(at, 2, "\x1b[") != 0) return std::string::npos;
  std::size_t i = at + 2;
  while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == ';')) ++i;
  if (i >= s.size() || s[i] != 'm') return std::string::npos;
  params = s.substr(at + 2, i - at - 2);
  return i + 1;
}

constexpr int kRowCells = kCols;
// A cell whose look is not known: no model cell equals it.
constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;
// Lines with cells in several pens from which painting pen by pen may pay:
// on one line, painting in order changes the pen twice at most, no more
// than the two moves painting by pen costs.
constexpr int kMixedLines = 2;

// What a move costs, about: an absolute one (ESC [ row ; col H) takes 6 to
// 8 bytes, a relative one 3 to 5. Comparing scrolls needs only this guess.
constexpr int kMoveBytes = 6;
// Unchanged cells between two changes on a line, up to this many, are
// written over rather than moved past: a move costs that much.
constexpr int kGapCells = 4;
// Cells already right are written over when they take at most this many
// bytes, if the cursor stands before them in their pen: the shortest move
// forward (ESC [ n C, or cuf1 where it is longer than one byte) is no
// shorter.
constexpr int kWriteThroughBytes = 3;
// Blanks are erased only in a run longer than this: below, the erase
// (ESC [ n X, 4 bytes and more) is no shorter than the blanks.
constexpr int kEraseMinRun = 3;
// An erase leaves the cursor where it stood: when more follows on the line
// the run is charged the move past it, at least ESC [ n C.
constexpr int kMovePastErase = 5;
// A scroll pays when it saves more bytes than its own sequences cost: the
// scrolling region set and reset (8 to 10 bytes each), a move and the
// scroll itself.
constexpr int kScrollCost = 24;

}  // namespace

std::string merge_sgr(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::string params;
    std::size_t end = sgr_at(s, i, params);
    if (end == std::string::npos) {
      out += s[i++];
      continue;
    }
    std::string merged = params.empty() ? "0" : params;
    int parts = 1;
    std::string next;
    for (std::size_t more; (more = sgr_at(s, end, next)) != std::string::npos; end = more, ++parts)
      merged += ";" + (next.empty() ? std::string("0") : next);
    out += "\x1b[" + (parts == 1 ? params : merged) + "m";
    i = end;
  }
  return out;
}

void CellPainter::cleared(int lines, int cols, int top, int left, int rows) {
  lines_ = lines;
  cols_ = cols;
  top_ = top;
  left_ = left;
  rows_ = rows;
  shown_.assign(static_cast<std::size_t>(rows * kCols), Glyph{});
  known_ = true;
  over_text_ = false;
  // What the clear left set is not trusted: the first change sets all.
  pen_ = Pen{};
  pen_known_ = false;
  touched_ = false;
  cursor_known_ = false;
  wrap_pending_ = false;
}

void CellPainter::over_text(int lines, int cols, const GlyphScreen& want, int rows) {
  cleared(lines, cols, 0, 0, static_cast<int>(want.size()) / kCols);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < kCols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r * kCols + c);
      shown_[i] = r < rows && r < lines && c < cols ? Glyph{kUnknownGlyph, Pen{}} : want[i];
    }
  // Every cell is written: lines scrolled would carry text the painter only
  // pretends to know, and an erase leaves cells that read back as empty,
  // not blank.
  over_text_ = true;
}

std::string CellPainter::pen_bytes(const Pen& pen) {
  std::string out;
  set_pen(pen, out);
  return out;
}

std::string CellPainter::release() {
  std::string out;
  if (touched_ && (!pen_known_ || pen_ != Pen{})) out = cap(Cap::sgr0);
  pen_ = Pen{};
  pen_known_ = false;
  touched_ = false;
  known_ = false;
  cursor_known_ = false;
  wrap_pending_ = false;
  return out;
}

bool CellPainter::can_erase(const Pen& pen) const {
  if (pen.reverse || pen.acs) return false;
  return caps_->bce || (pen.fg < 0 && pen.bg < 0);
}

// About the bytes that turn row b into row a: the differing cells, and a
// move for each stretch of them (a short gap is written over instead).
int CellPainter::diff(const Glyph* a, const Glyph* b) const {
  int cost = 0;
  for (int c = 0; c < kRowCells;) {
    if (a[c] == b[c]) {
      ++c;
      continue;
    }
    cost += kMoveBytes;
    int gap = 0;
    for (; c < kRowCells && gap < kGapCells; ++c) {
      if (a[c] != b[c]) {
        cost += 1 + gap;
        gap = 0;
      } else {
        ++gap;
      }
    }
  }
  return cost;
}

void CellPainter::set_pen(const Pen& want, std::string& out) {
  if (pen_known_ && pen_ == want) return;
  Pen cur = pen_known_ ? pen_ : Pen{};
  std::string seq;
  const bool reset = !pen_known_ || (cur.bold && !want.bold) || (cur.blink && !want.blink) ||
                     (cur.reverse && !want.reverse) || (cur.fg >= 0 && want.fg < 0) || (cur.bg >= 0 && want.bg < 0);
  if (reset) {
    seq += cap(Cap::sgr0);
    cur = Pen{};
  }
  if (want.bold && !cur.bold) seq += cap(Cap::bold);
  if (want.blink && !cur.blink) seq += cap(Cap::blink);
  if (want.reverse && !cur.reverse) seq += cap(Cap::rev);
  if (want.fg >= 0 && want.fg != cur.fg) seq += caps_->with(Cap::setaf, want.fg);
  if (want.bg >= 0 && want.bg != cur.bg) seq += caps_->with(Cap::setab, want.bg);
  if (want.acs != cur.acs) seq += want.acs ? cap(Cap::smacs) : cap(Cap::rmacs);
  out += merge_sgr(seq);
  pen_ = want;
  pen_known_ = true;
  touched_ = true;
}

void CellPainter::move_to(int row, int col, std::string& out) {
  if (cursor_known_ && row == row_ && col == col_) return;
  std::string best = caps_->with(Cap::cup, row, col);
  const auto consider = [](std::string& best_so_far, std::string s) {
    if (!s.empty() && (best_so_far.empty() || s.size() < best_so_far.size())) best_so_far = std::move(s);
  };
  if (row == 0 && col == 0) consider(best, cap(Cap::home));
  if (cursor_known_) {
    // From where the cursor is: a move down or up, then one along the line;
    // each part as short as the terminal can say it.
    std::string down;
    if (row != row_) {
      consider(down, caps_->with(Cap::vpa, row));
      if (row == row_ + 1) consider(down, cap(Cap::cud1));
      if (row == row_ - 1) consider(down, cap(Cap::cuu1));
      consider(down, row > row_ ? caps_->with(Cap::cud, row - row_) : caps_->with(Cap::cuu, row_ - row));
    }
    std::string along;
    if (col != col_) {
      consider(along, caps_->with(Cap::hpa, col));
      if (col == 0) consider(along, cap(Cap::cr));
      if (col == col_ + 1) consider(along, cap(Cap::cuf1));
      if (col == col_ - 1) consider(along, cap(Cap::cub1));
      consider(along, col > col_ ? caps_->with(Cap::cuf, col - col_) : caps_->with(Cap::cub, col_ - col));
    }
    if ((row == row_ || !down.empty()) && (col == col_ || !along.empty())) consider(best, down + along);
  }
  out += best;
  row_ = row;
  col_ = col;
  cursor_known_ = true;
  wrap_pending_ = false;
}

// Writes one glyph where the cursor stands (at the model's row, col).
void CellPainter::put(const Glyph& g, int row, int col, std::string& out) {
  const int trow = top_ + row, tcol = left_ + col;
  const bool last_cell = trow == lines_ - 1 && tcol == cols_ - 1;
  if (last_cell && !caps_->xenl && (cap(Cap::rmam).empty() || cap(Cap::smam).empty())) return;  // it would scroll
  // After the last column the next character wraps to the next line by
  // itself: no move is needed to begin that line.
  if (!(wrap_pending_ && tcol == 0 && trow == row_ + 1)) move_to(trow, tcol, out);
  wrap_pending_ = false;
  set_pen(g.pen, out);
  const bool guard = last_cell && !caps_->xenl;
  if (guard) out += cap(Cap::rmam);
  append_glyph(out, g.ch, utf8_);
  if (guard) out += cap(Cap::smam);
  shown_[static_cast<std::size_t>(row * kCols + col)] = g;
  row_ = trow;
  if (tcol + 1 >= cols_) {
    // In the last column the cursor waits to wrap: only the next character
    // written moves it, anything else finds it unsure.
    cursor_known_ = false;
    wrap_pending_ = caps_->am && caps_->xenl && trow + 1 < lines_;
  } else {
    col_ = tcol + 1;
    cursor_known_ = true;
  }
}

void CellPainter::paint_row(const GlyphScreen& want, int row, const Pen* only, std::string& out) {
  const Glyph* w = &want[static_cast<std::size_t>(row * kCols)];
  Glyph* s = &shown_[static_cast<std::size_t>(row * kCols)];
  // Cells to write now: those that differ, in the pen `only` when given.
  const auto now = [&](int c) { return w[c] != s[c] && (only == nullptr || w[c].pen == *only); };
  int last = kCols - 1;
  while (last >= 0 && !now(last)) --last;
  int c = 0;
  while (c <= last) {
    if (!now(c)) {
      // Cells already right: written over when that is shorter than a move.
      int e = c;
      int bytes = 0;
      bool same_pen = true;
      while (e <= last && !now(e)) {
        bytes += glyph_bytes(w[e].ch, utf8_);
        same_pen = same_pen && pen_known_ && w[e].pen == pen_ && w[e] == s[e];
        ++e;
      }
      const bool through = same_pen && cursor_known_ && row_ == top_ + row && col_ == left_ + c && bytes <= kWriteThroughBytes;
      if (through)
        for (int k = c; k < e; ++k) put(w[k], row, k, out);
      c = e;
      continue;
    }
    // A run of blanks is erased when that is shorter. Other runs are
    // written out: REP (CSI n b) is not sent, as terminals that claim an
    // entry with it do not all repeat every character (some only ASCII,
    // some none), and a torn screen costs more than the bytes saved.
    int e = c + 1;
    while (e < kCols && w[e] == w[c]) ++e;
    const int n = e - c;
    const int trow = top_ + row, tcol = left_ + c;
    const bool to_edge = left_ + e >= cols_;  // the run ends at the terminal's right edge
    if (w[c].ch == U' ' && !over_text_ && can_erase(w[c].pen) && n > kEraseMinRun) {
      std::string erase = to_edge && e > last ? cap(Cap::el) : caps_->with(Cap::ech, n);
      if (!erase.empty() && static_cast<int>(erase.size()) + (e > last ? 0 : kMovePastErase) < n) {
        move_to(trow, tcol, out);
        set_pen(w[c].pen, out);
        out += erase;
        for (int k = c; k < e; ++k) s[k] = w[c];
        c = e;
        continue;
      }
    }
    put(w[c], row, c, out);
    ++c;
  }
}

CellPainter::Scroll CellPainter::best_scroll(const GlyphScreen& want) const {
  Scroll best;
  if (cap(Cap::csr).empty() || over_text_) return best;
  // Rows are signed here, as a scroll moves them either way: `row` makes
  // one an index once it is known to be on the screen.
  const auto row = [](int r) { return static_cast<std::size_t>(r); };
  const auto rows = static_cast<std::size_t>(rows_);
  std::vector<int> stay(rows);  // cells to write where the rows stay
  for (std::size_t r = 0; r < rows; ++r) stay[r] = diff(&want[r * kCols], &shown_[r * kCols]);
  std::array<Glyph, kCols> blank_row;
  blank_row.fill(Glyph{U' ', caps_->bce ? pen_ : Pen{}});
  std::vector<int> blank(rows);
  for (std::size_t r = 0; r < rows; ++r) blank[r] = diff(&want[r * kCols], blank_row.data());
  for (int by = -(rows_ - 1); by < rows_; ++by) {
    if (by == 0) continue;
    if (by > 0 ? cap(Cap::ind).empty() && cap(Cap::indn).empty() : cap(Cap::ri).empty() && cap(Cap::rin).empty()) continue;
    const int shift = by > 0 ? by : -by;
    // Rows r that would show the terminal's row r + by: the best stretch.
    int run = 0, run_start = 0;
    for (int r = 0; r < rows_; ++r) {
      const int from = r + by;
      if (from < 0 || from >= rows_) {
        run = 0;
        run_start = r + 1;
        continue;
      }
      const int moved = diff(&want[row(r) * kCols], &shown_[row(from) * kCols]);
      run += stay[row(r)] - moved;
      if (run <= 0) {
        run = 0;
        run_start = r + 1;
        continue;
      }
      // The lines scrolled in come blank: at the bottom going up, the top
      // going down.
      const int top = by > 0 ? run_start : run_start - shift;
      const int bottom = by > 0 ? r + shift : r;
      if (top < 0 || bottom >= rows_) continue;
      int gain = run;
      for (int k = 0; k < shift; ++k) {
        const int b = by > 0 ? r + 1 + k : run_start - 1 - k;
        gain += stay[row(b)] - blank[row(b)];
      }
      if (gain > best.gain) best = {top, bottom, by, gain};
    }
  }
  return best;
}

void CellPainter::scroll(const Scroll& s, std::string& out) {
  // Lines scrolled in around a smaller model must come in the terminal's
  // own colours; many terminals erase with the background even when their
  // description does not say so.
  if (cols_ > kCols || !pen_known_) set_pen(Pen{}, out);
  const int shift = s.by > 0 ? s.by : -s.by;
  out += caps_->with(Cap::csr, top_ + s.top, top_ + s.bottom);
  cursor_known_ = false;
  wrap_pending_ = false;
  if (s.by > 0) {
    move_to(top_ + s.bottom, 0, out);
    if (shift > 1 && !cap(Cap::indn).empty())
      out += caps_->with(Cap::indn, shift);
    else
      for (int k = 0; k < shift; ++k) out += cap(Cap::ind);
  } else {
    move_to(top_ + s.top, 0, out);
    if (shift > 1 && !cap(Cap::rin).empty())
      out += caps_->with(Cap::rin, shift);
    else
      for (int k = 0; k < shift; ++k) out += cap(Cap::ri);
  }
  out += caps_->with(Cap::csr, 0, lines_ - 1);
  cursor_known_ = false;
  // What a line scrolled in shows is known when the attributes are off or
  // the terminal erases with them; else it is painted again in full.
  const Glyph blank = pen_ == Pen{} || caps_->bce ? Glyph{U' ', pen_} : Glyph{kUnknownGlyph, Pen{}};
  GlyphScreen before = shown_;
  for (int r = s.top; r <= s.bottom; ++r) {
    const int from = r + s.by;
    for (int c = 0; c < kCols; ++c)
      shown_[static_cast<std::size_t>(r * kCols + c)] =
          from >= s.top && from <= s.bottom ? before[static_cast<std::size_t>(from * kCols + c)] : blank;
  }
}

void CellPainter::paint_rows(const GlyphScreen& want, const Pen* first, std::string& out) {
  if (first)
    for (int r = 0; r < rows_; ++r) paint_row(want, r, first, out);
  for (int r = 0; r < rows_; ++r) paint_row(want, r, nullptr, out);
}

void CellPainter::paint(const GlyphScreen& want, std::optional<std::array<int, 2>> cursor, std::string& out) {
  if (!known_) return;
  if (want.size() != shown_.size()) {
    rows_ = static_cast<int>(want.size()) / kCols;
    shown_.assign(want.size(), Glyph{kUnknownGlyph, Pen{}});
  }
  if (const Scroll s = best_scroll(want); s.gain > kScrollCost) scroll(s, out);
  // Where several lines change in more than one pen, the pen most changed
  // cells take may go first over the whole screen and the others after it:
  // a few cells in another pen inside its lines (a link, a mark) then cost
  // two short moves instead of two changes of attributes. Both ways are
  // tried and the shorter is sent.
  std::array<std::pair<Pen, int>, 8> pens{};
  std::size_t kinds = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (want[i] == shown_[i]) continue;
    std::size_t k = 0;
    while (k < kinds && !(pens[k].first == want[i].pen)) ++k;
    if (k == kinds) {
      if (kinds == pens.size()) continue;
      pens[kinds++] = {want[i].pen, 0};
    }
    ++pens[k].second;
  }
  int mixed = 0;  // lines with changes in the first pen and in others
  Pen first;
  if (kinds > 1) {
    first = std::max_element(pens.begin(), pens.begin() + static_cast<std::ptrdiff_t>(kinds),
                             [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
    for (int r = 0; r < rows_; ++r) {
      bool in_first = false, in_other = false;
      for (int c = 0; c < kCols; ++c) {
        const std::size_t i = static_cast<std::size_t>(r * kCols + c);
        if (want[i] == shown_[i]) continue;
        (want[i].pen == first ? in_first : in_other) = true;
      }
      mixed += in_first && in_other;
    }
  }
  if (mixed >= kMixedLines) {
    CellPainter by_pen = *this;
    std::string pen_first;
    by_pen.paint_rows(want, &first, pen_first);
    std::string in_order;
    paint_rows(want, nullptr, in_order);
    if (pen_first.size() < in_order.size()) {
      *this = std::move(by_pen);
      out += pen_first;
    } else {
      out += in_order;
    }
  } else {
    paint_rows(want, nullptr, out);
  }
  if (cursor) move_to(top_ + (*cursor)[0], left_ + (*cursor)[1], out);
}

}  // namespace zem
