// What the key reader delivers: a key, a mouse report when the mouse is on,
// or a resize of the terminal when those are reported. Mouse reports stand apart from keys so that no key text can
// ever be mistaken for one; code that only wants keys never sees them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/key.h"

namespace zem {

struct MouseEvent {
  enum class Kind : std::uint8_t { kPress, kRelease, kWheelUp, kWheelDown };
  Kind kind = Kind::kPress;
  int button = 0;  // 0 left, 1 middle, 2 right; 0 for the wheel
  // The cell of the screen model under the pointer, from 1. A pointer
  // beside the model (the terminal is larger) gives a place outside
  // rows 1..25 or columns 1..80.
  int row = 0;
  int col = 0;
  bool shift = false;
  bool alt = false;
  bool ctrl = false;

  bool press_of(int b) const { return kind == Kind::kPress && button == b; }
};

struct Input {
  Key key;                          // empty for a mouse report or a resize
  std::optional<MouseEvent> mouse;  // set for a mouse report
  bool resized = false;             // the terminal's size changed (Display::lines)

  bool empty() const { return key.empty() && !mouse && !resized; }
  // A mouse button went down (a click; the wheel and releases are no press).
  bool press() const { return mouse && mouse->kind == MouseEvent::Kind::kPress; }
};

}  // namespace zem
