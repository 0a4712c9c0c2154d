// The default phrase; see default_phrase.h.
#include "query/default_phrase.h"

#include <string_view>

#include "text/text_lines.h"

namespace zem {

std::string first_item(std::span<const std::uint8_t> bytes) {
  const auto lines = text_lines(bytes);
  if (lines.empty()) return {};
  std::string_view line = lines.front();
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  if (!line.empty() && line.front() == '"') {
    line.remove_prefix(1);
    // With no closing quote find gives npos, so the item is the rest of the line with its trailing
    // spaces. Commas inside the quotes stay: "A, B",C gives A, B.
    return std::string(line.substr(0, line.find('"')));
  }
  line = line.substr(0, line.find(','));
  while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
  return std::string(line);
}

}  // namespace zem
