// Texts from files and command lines, made fit to show in a message on a
// terminal. A control character would reach the terminal as a command (an
// ESC sequence can retitle or clear it), so C0 controls and DEL are shown
// as ^[ ^? and the like, C1 controls and bytes that are not UTF-8 as \x9b;
// other UTF-8 passes unchanged. A long input is cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zem {

// How much of one quoted input a message shows.
inline constexpr std::size_t kShownInput = 80;

// `text` (UTF-8, or any bytes) with its controls made visible, cut after
// max_chars characters of the input with "..." marking the cut.
std::string printable(std::string_view text, std::size_t max_chars = std::string_view::npos);

}  // namespace zem
