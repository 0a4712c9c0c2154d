// Keys for the scripted keyboard written as text: each character one key as
// a terminal sends it ("\r" is Enter), <SPELLING> any key by its spelling
// (parse_key: <F1>, <Up>, <C-Left>, <S-Tab>, <M-h>, <C-F6>, <Enter>, <Esc>,
// <Backspace>, <Tab>, <C-r>). Keys print by their spelling in failures.
#pragma once

#include <ostream>
#include <string_view>

#include "platform/key.h"
#include "platform/key_decoder.h"
#include "platform/scripted.h"

namespace zem {

inline void PrintTo(const Key& key, std::ostream* os) { *os << print_key(key); }

namespace testing {

// Bytes as a terminal sends them (UTF-8), through the key decoder.
inline void from_terminal(ScriptedKeyboard& k, std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  for (Key key; !(key = d.next(true)).empty();) k.key(key);
}

inline void script(ScriptedKeyboard& k, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto close = keys.find('>', i + 1);
    if (keys[i] != '<' || close == std::string_view::npos || close == i + 1) {
      k.type(keys.substr(i, 1));
      continue;
    }
    k.key(keys.substr(i + 1, close - i - 1));
    i = close;
  }
}

}  // namespace testing
}  // namespace zem
