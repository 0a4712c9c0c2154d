// List files; see list_file.h.
#include "list_file.h"

#include <algorithm>

#include "source.h"

namespace zemc {

// Works in two layers: read_list_files loads whole files and records failures as diagnostics, and
// a parse callback can then split a text with each_entry_line, which uses trim only to tell blank
// lines from entries.
std::string trim(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  return std::string(s.substr(a, s.find_last_not_of(" \t\r") - a + 1));
}

void each_entry_line(std::string_view utf8, const std::function<void(std::uint32_t, std::string_view)>& take) {
  std::uint32_t number = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    auto end = utf8.find('\n', pos);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    // The line is passed on untrimmed, so offsets in it still match the source: "  a # b" arrives
    // as "  a ".
    if (!trim(line).empty()) take(number, line);
  }
}

void read_list_files(const std::vector<std::string>& paths, std::vector<std::string>& files,
                     std::vector<Diagnostic>& errors,
                     const std::function<void(std::string_view, std::uint32_t)>& parse) {
  for (const auto& p : paths) {
    files.push_back(p);
    const auto n = static_cast<std::uint32_t>(files.size() - 1);
    const auto text = read_file(p);
    if (!text) {
      errors.push_back({{n, 0, 0}, "cannot be read"});
      continue;
    }
    parse(*text, n);
  }
}

bool any_unreadable(const std::vector<Diagnostic>& errors) {
  return std::any_of(errors.begin(), errors.end(), [](const Diagnostic& d) { return d.where.line == 0; });
}

}  // namespace zemc
