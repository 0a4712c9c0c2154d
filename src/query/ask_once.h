// One question answered without a screen, for scripts and quick look-ups:
// the same start-up, normalisation, word filter, combination order and
// default-phrase fallback as the prompt, with the found topic's lines
// printed as UTF-8.
#pragma once

#include <iosfwd>
#include <string_view>

namespace zem {

// Exit status: 0 a topic was printed, 1 nothing matched, 2 start-up failed.
int ask_once(std::string_view question, std::string_view name, std::ostream& out, std::ostream& err);

}  // namespace zem
