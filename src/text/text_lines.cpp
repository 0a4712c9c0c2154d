// Lines of a DOS text file; see text_lines.h.
#include "text/text_lines.h"

namespace zem {

std::vector<std::string> text_lines(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t kCr = 13, kLf = 10, kEof = 26;
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // a line has begun and not yet ended
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != kEof; ++i) {
    const std::uint8_t b = bytes[i];
    if (b == kCr || b == kLf) {
      if (b == kCr && i + 1 < bytes.size() && bytes[i + 1] == kLf) ++i;
      lines.push_back(std::move(line));
      line.clear();
      open = false;
      continue;
    }
    if (line.size() < kMaxText) line += static_cast<char>(b);
    open = true;
  }
  if (open) lines.push_back(std::move(line));  // no line end after the last line
  return lines;
}

}  // namespace zem
