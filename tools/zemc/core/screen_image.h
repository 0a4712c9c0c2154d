// Screen image files (.SCR): a 7-byte header, then the 2000 cells of an
// 80 x 25 screen, character byte then attribute byte. They are written
// from a small text source: the 25 rows of text, then optionally 25 rows
// of foreground and of background colour digits. See zemc(1).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

namespace zemc {

inline constexpr std::size_t kImageHeaderLength = 7;
inline constexpr int kImageRows = 25;
inline constexpr int kImageColumns = 80;

struct ImageResult {
  std::string bytes;  // the whole file; empty when there are errors
  std::vector<Diagnostic> errors;
};

// `file` is the index diagnostics give for the source.
ImageResult compile_image(std::string_view source, std::uint32_t file);

}  // namespace zemc
