// Framed windows; see window.h.
#include "screen/window.h"

#include <array>

#include "text/rounding.h"
#include "screen/video.h"

namespace zem {

namespace {

// Per style 1..7: top-left, top line, top-right, side, bottom-left,
// bottom line, bottom-right, left cap, right cap (0: style 7 has no side).
constexpr std::array<std::array<std::uint8_t, 9>, 7> kFrameStyles = {{
    {218, 196, 191, 179, 192, 196, 217, 180, 195},
    {201, 205, 187, 186, 200, 205, 188, 181, 198},
    {213, 205, 184, 179, 212, 205, 190, 181, 198},
    {214, 196, 183, 186, 211, 196, 189, 180, 195},
    {219, 223, 219, 219, 219, 220, 219, 219, 219},
    {219, 219, 219, 219, 219, 219, 219, 219, 219},
    {223, 223, 223, 0, 220, 220, 220, 219, 219},
}};
// The style whose side entry is 0: set_frames leaves the stored side character alone for it, and
// mywindow draws no sides.
constexpr int kNoSideStyle = 7;

// Copies one table row into the kept frame set. The style must be 1 to 7, since style - 1 is the
// index; mywindow checks this before calling.
void set_frames(FrameSet& f, int style) {
  const auto& s = kFrameStyles[static_cast<std::size_t>(style - 1)];
  f.top_left = s[0];
  f.top = s[1];
  f.top_right = s[2];
  if (style != kNoSideStyle) f.side = s[3];
  f.bottom_left = s[4];
  f.bottom = s[5];
  f.bottom_right = s[6];
  f.cap_left = s[7];
  f.cap_right = s[8];
}

// Start column of a centred text, or 0 when it cannot be placed: before
// column 1, or so long that its caps would cover the border's corners.
int place(const std::string& text, int left, int right) {
  if (text.empty()) return 0;
  const int width = right - left + 1;
  const auto len = static_cast<int>(text.size());
  const auto start = static_cast<int>(round_half_even(left + width / 2.0 - len / 2.0));
  // The right cap lands in column start + len + 3 and must stay left of the corner. Ten characters
  // in columns 1 to 80 give start 36: caps in columns 36 and 49, text in 38 to 47.
  if (start < 1 || start <= left || start + len + 4 > right) return 0;
  return start;
}

// A count of zero or less gives an empty string, as in a one-column window, where right - left - 1
// is -1.
std::string repeat(std::uint8_t ch, int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), static_cast<char>(ch)) : std::string(); }

// Draws one horizontal border, unbroken when start is 0. Otherwise it goes in three pieces,
// because the text between the caps, with a blank on either side, has its own attribute.
void border(TextScreen& screen, int row, int left, int right, std::uint8_t corner_l,
            std::uint8_t line, std::uint8_t corner_r, const FrameSet& f, const std::string& text,
            int start, int attr, int text_attr) {
  if (start == 0) {
    vprint(screen, std::string(1, static_cast<char>(corner_l)) + repeat(line, right - left - 1) +
                       static_cast<char>(corner_r), row, left, attr);
    return;
  }
  const auto len = static_cast<int>(text.size());
  vprint(screen, std::string(1, static_cast<char>(corner_l)) + repeat(line, start - left - 1) +
                     static_cast<char>(f.cap_left), row, left, attr);
  vprint(screen, " " + text + " ", row, start + 1, text_attr);
  vprint(screen, std::string(1, static_cast<char>(f.cap_right)) + repeat(line, right - start - len - 4) +
                     static_cast<char>(corner_r), row, start + len + 3, attr);
}

}  // namespace

std::int16_t myattr(int fg, int bg) {
  // Bit 4 of fg moves up to bit 7, the blink bit: fg 31 on bg 1 gives 16 + 15 + 128 = 159.
  return static_cast<std::int16_t>(bg * 16 + (fg & 15) + (fg & 16) * 8);
}

// Works from back to front: shadow, fill, borders, sides, each covering part of the one before.
// The work array is only a staging area, so nothing in it needs to outlive the call.
WindowFit mywindow(TextScreen& screen, FrameSet& frames, const WindowSpec& w, std::span<Cell> work) {
  const auto [top, left, bottom, right] = w.rect;
  const int style = w.style, attr = w.attr;
  if (style >= 1 && style <= 7) set_frames(frames, style);
  const int start = place(w.title, left, right);
  const int fstart = place(w.footer, left, right);
  const WindowFit fit{w.title.empty() || start != 0, w.footer.empty() || fstart != 0};

  const int n = (right - left + 1) * (bottom - top + 1);
  // Element 0 is not used, so n cells need n + 1 elements: a full 80x25 window has 2000 and just
  // fits in 2001.
  if (n <= 0 || static_cast<std::size_t>(n) >= work.size()) return fit;

  if (w.shadow != 0) {
    vsave(screen, top + 1, left - 2, bottom + 1, right - 2, work, 1);
    for (int i = 1; i <= n; ++i) {
      Cell& c = work[static_cast<std::size_t>(i)];
      // The shadow keeps the characters beneath it and changes only their attribute. The fill then
      // covers all but the two columns at the left and the row below.
      c = make_cell(cell_char(c), static_cast<std::uint8_t>(w.shadow_attr & 0xFF));
    }
    vrestore(screen, top + 1, left - 2, bottom + 1, right - 2, work, 1);
  }

  cellfill(work, 1, static_cast<Cell>((w.fill & 255) + attr * 256), n);
  vrestore(screen, top, left, bottom, right, work, 1);
  if (style <= 0) return fit;

  border(screen, top, left, right, frames.top_left, frames.top, frames.top_right, frames, w.title,
         start, attr, w.title_attr);
  border(screen, bottom, left, right, frames.bottom_left, frames.bottom, frames.bottom_right, frames,
         w.footer, fstart, attr, w.title_attr);
  if (style < kNoSideStyle) {
    const std::string side(1, static_cast<char>(frames.side));
    // The corner rows are left out, as border has already drawn them.
    for (int r = top + 1; r <= bottom - 1; ++r) {
      vprint(screen, side, r, left, attr);
      vprint(screen, side, r, right, attr);
    }
  }
  return fit;
}

}  // namespace zem
