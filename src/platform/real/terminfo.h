// The terminal's description: every control string, number and flag the
// program uses, read once from the terminal type's terminfo entry and kept
// as plain strings, so nothing asks the terminfo database again.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace zem {

// The control strings, by their terminfo names.
enum class Cap : std::size_t {
  // Cursor moves: absolute, then relative.
  cup, home, hpa, vpa, cuf, cuf1, cr, cud1, cud, cuu1, cuu, cub1, cub,
  // The scrolling region and scrolling in it.
  csr, ind, indn, ri, rin,
  // Erasing and clearing.
  ech, el, clear,
  // Attributes, colours and the line-drawing set (acsc pairs its letters).
  sgr0, bold, blink, rev, setaf, setab, smacs, rmacs, acsc,
  // Wrapping at the right margin off and on.
  rmam, smam,
  // The full screen, the cursor's visibility and shape (Ss, Se), the keypad.
  smcup, rmcup, civis, cnorm, cvvis, Ss, Se, rmkx,
  // The bell, or else a flash.
  bel, flash,
  // What the keys send.
  kf1, kf2, kf3, kf4, kf5, kf6, kf7, kf8, kf9, kf10, kf11, kf12,
  khome, kend, kpp, knp, kich1, kdch1, kcuu1, kcud1, kcub1, kcuf1, kcbt,
  count
};

class TermCaps {
 public:
  // The description of terminal type `term` (its size looked up for `fd`);
  // none, with `why` set, when the type cannot serve: unknown to terminfo,
  // a hardcopy terminal, or one that cannot position the cursor.
  static std::optional<TermCaps> load(const std::string& term, int fd, std::string& why);

  // The string ("" when the terminal has none), padding marks left out.
  const std::string& operator[](Cap c) const { return strings_[static_cast<std::size_t>(c)]; }
  // The string with its parameters filled in ("" when there is none).
  std::string with(Cap c, int a, int b = 0) const;

  int colors = -1;  // -1 where the entry does not say
  int pairs = -1;
  int height = -1;  // lines, for a terminal that cannot tell its size
  int width = -1;   // columns
  bool bce = false;   // erasing fills with the current background
  bool am = false;    // writing past the last column goes on the next line
  bool xenl = false;  // writing the last column does not wrap at once

 private:
  std::array<std::string, static_cast<std::size_t>(Cap::count)> strings_;
};

}  // namespace zem
