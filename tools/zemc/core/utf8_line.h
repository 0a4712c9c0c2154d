// UTF-8 source text to code page 437, one character per byte, so that a
// column of the source line is a byte of the result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zemc {

struct ConvertError {
  std::uint32_t column = 0;  // counted in characters from the start of the line
  std::string reason;
};

// Appends the CP437 form of `text` to `out`. `first_column` is the column of
// text's first character in its line. Stops at the first character that
// cannot be converted.
std::optional<ConvertError> to_cp437(std::string_view text, std::uint32_t first_column, std::string& out);

}  // namespace zemc
