// The lines of a DOS text file: CR LF, LF or a lone CR ends a line, a
// Ctrl+Z ends the file, and a line end before the end of the file opens no
// further line. Used for ZEM.CFG and the default-phrase file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zem {

// Longest text the program keeps; a longer line keeps its first bytes.
inline constexpr std::size_t kMaxText = 32767;

std::vector<std::string> text_lines(std::span<const std::uint8_t> bytes);

}  // namespace zem
