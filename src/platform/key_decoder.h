// Bytes typed at a terminal turned into keys (platform/key.h), each one the
// PC keyboard reports. Knows the escape sequences of the common terminals
// (xterm and its kin, the Linux console, screen, tmux, rxvt) in their normal
// and application modes, with Shift, Ctrl and Alt, from one table; Alt+key
// arrives as Esc followed by the key. Typed UTF-8 (or Latin-1) text becomes
// text keys of its code page 437 characters, also where the code is a
// control code (§ is 21): only the control bytes themselves are control keys. Mouse reports (SGR, and the older
// one-byte form) become mouse events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input_event.h"
#include "platform/key.h"

namespace zem {

class KeyDecoder {
 public:
  // utf8: typed text is UTF-8; otherwise bytes above 127 are Latin-1.
  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // A sequence this terminal sends for a key (from its terminfo entry);
  // exact sequences are tried before the general rules.
  void add_sequence(std::string sequence, Key key);
  void feed(std::string_view bytes) { buf_ += bytes; }
  // The next key or mouse report, or empty when no complete one is waiting.
  // Bytes that only begin a sequence wait for the rest, unless `settle`:
  // then a lone Esc is the Esc key and Esc with one more byte is Alt+that key.
  // Mouse places are the terminal's cells, from 1.
  Input next_input(bool settle);
  // The next key; mouse reports are skipped.
  Key next(bool settle);
  // Bytes are waiting that only begin a sequence.
  bool partial() const { return !buf_.empty(); }
  void clear() { buf_.clear(); }

 private:
  struct Step {
    std::size_t length = 0;  // bytes used; 0 when more are needed
    Key key;                 // empty (and no mouse): the bytes make no key and are dropped
    std::optional<MouseEvent> mouse = {};
  };
  Step step(std::string_view s, bool settle) const;
  Step escape(std::string_view s, bool settle) const;
  Step character(std::string_view s, bool settle) const;
  static Step mouse_report(std::string_view s, std::size_t at, char fin, bool settle);

  bool utf8_;
  std::string buf_;
  std::vector<std::pair<std::string, Key>> sequences_;
};

}  // namespace zem
