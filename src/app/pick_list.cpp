// The pick list; see pick_list.h. It is drawn like the program's other
// pop-up windows: single frame and shadow, the input window's colours, the
// title and hint in the hint colour, the chosen line as a selected link.
#include "app/pick_list.h"

#include <algorithm>

#include "platform/key_map.h"
#include "screen/input_line.h"
#include "screen/screen_stack.h"
#include "screen/services.h"
#include "screen/video.h"
#include "screen/window.h"
#include "text/rounding.h"

namespace zem {

namespace {

constexpr int kWidest = 74;   // interior columns; the frame and shadow stay on the screen

enum class Move { kChoose, kLeave, kUp, kDown, kFirst, kLast };

const KeyMap<Move>& keys() {
  static const KeyMap<Move> table = {
      {"Enter", Move::kChoose}, {"Esc", Move::kLeave}, {"Up", Move::kUp},     {"Down", Move::kDown},
      {"Home", Move::kFirst},   {"PgUp", Move::kFirst}, {"End", Move::kLast}, {"PgDn", Move::kLast},
  };
  return table;
}

// The line a move leads to from line `at` of `n`.
std::size_t moved(Move m, std::size_t at, std::size_t n) {
  switch (m) {
    case Move::kUp: return at > 0 ? at - 1 : at;
    case Move::kDown: return at + 1 < n ? at + 1 : at;
    case Move::kFirst: return 0;
    case Move::kLast: return n - 1;
    default: return at;
  }
}

std::size_t shown(const std::vector<std::string>& items) { return std::min(items.size(), kPickMax); }

// An item's line: a blank on each side, cut or filled to the interior.
std::string line_of(const std::string& item, int width) {
  std::string t = " " + item;
  t.resize(static_cast<std::size_t>(width), ' ');
  return t;
}

}  // namespace

PickGeometry pick_geometry(const Config& config, const std::vector<std::string>& items, int rows) {
  // Room for every item with a blank on each side, and for the title and the
  // hint centred in the borders with their caps and blanks and a piece of
  // border on each side, however the centring rounds.
  std::size_t width = std::max(config.settings.PICKTITLE.size(), config.settings.PICKHINT.size()) + 10;
  for (std::size_t i = 0; i < shown(items); ++i) width = std::max(width, items[i].size() + 2);
  const int w = static_cast<int>(std::min<std::size_t>(width, kWidest));
  PickGeometry g{};
  g.bottom = rows - kInputBoxRows;  // the row above the input window
  g.top = g.bottom - static_cast<int>(shown(items)) - 1;
  g.left = static_cast<int>(round_half_even(41 - (w + 2) / 2.0));
  g.right = g.left + w + 1;
  return g;
}

std::optional<std::size_t> pick_list(Platform& platform, ScreenKit& kit, const Config& config,
                                     const std::vector<std::string>& items) {
  const std::size_t n = shown(items);
  if (n == 0) return std::nullopt;
  const ColorSet& c = config.colors;
  const int sound = config.settings.SOUND;
  const PickGeometry g = pick_geometry(config, items, kit.screen.rows());
  const int width = g.right - g.left - 1;

  pushscr(kit.stack, kit.screen, platform.speaker, sound);
  kit.screen.cursor_visible = false;
  mywindow(kit.screen, kit.frames,
           {.rect = {g.top, g.left, g.bottom, g.right}, .style = 1, .attr = c.A_DESK,
            .title = config.settings.PICKTITLE, .footer = config.settings.PICKHINT, .title_attr = c.A_HINT,
            .shadow = -1, .shadow_attr = c.A_SHADOW},
           kit.cellbuf);
  const auto draw = [&](std::size_t i, int attr) {
    vprint(kit.screen, line_of(items[i], width), g.top + 1 + static_cast<int>(i), g.left + 1, attr);
  };
  for (std::size_t i = 0; i < n; ++i) draw(i, c.A_DESK);

  std::size_t at = 0;
  std::optional<std::size_t> choice;
  for (;;) {
    draw(at, c.A_KEYH);
    const Input in = getinput(platform, kit.screen);
    std::size_t next = at;
    // A resize leaves the list as Esc does: the prompt, laid out anew, has
    // the question again.
    if (in.resized) break;
    if (in.mouse) {
      const MouseEvent& m = *in.mouse;
      const int row = m.row - g.top - 1;  // the item's number, from 0
      if (m.press_of(0) && m.col > g.left && m.col < g.right && row >= 0 && row < static_cast<int>(n)) {
        choice = static_cast<std::size_t>(row);
        break;
      }
      if (m.kind == MouseEvent::Kind::kWheelUp) next = moved(Move::kUp, at, n);
      if (m.kind == MouseEvent::Kind::kWheelDown) next = moved(Move::kDown, at, n);
    } else if (const Move* move = keys().find(in.key)) {
      if (*move == Move::kChoose) {
        choice = at;
        break;
      }
      if (*move == Move::kLeave) break;
      next = moved(*move, at, n);
    }
    if (next != at) {
      draw(at, c.A_DESK);
      at = next;
    }
  }
  popscr(kit.stack, kit.screen, platform.speaker, sound);
  return choice;
}

}  // namespace zem
