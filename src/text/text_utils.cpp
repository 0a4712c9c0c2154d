// Word and text routines; see text_utils.h. Callers rely on the exact edge
// behaviour (padding, untouched tails, empty fields), so it is kept byte for byte.
#include "text/text_utils.h"

#include <algorithm>
#include <array>

namespace zem {

int stripchr(std::string& t, std::string_view set) {
  std::array<bool, 256> drop{};
  for (char c : set) drop[static_cast<unsigned char>(c)] = true;
  const std::size_t before = t.size();
  std::size_t m = 0;
  for (char c : t)
    if (!drop[static_cast<unsigned char>(c)]) t[m++] = c;
  // The removed characters come back as spaces at the end, so the text keeps
  // its length even when the set holds the space itself.
  t.replace(m, std::string::npos, before - m, ' ');
  return static_cast<int>(m);
}

int squeeze(std::string& t, std::string_view c) {
  if (t.size() <= 1 || c.empty()) return static_cast<int>(t.size());
  const char x = c.front();
  // The bytes past the collapsed length stay as they were: callers take the
  // first m bytes only.
  std::size_t m = 1;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] == x && t[m - 1] == x) continue;
    t[m++] = t[i];
  }
  return static_cast<int>(m);
}

std::string trimall(std::string_view t) {
  auto blank = [](char c) { return c == ' ' || c == '\0'; };
  std::size_t a = 0;
  while (a < t.size() && blank(t[a])) ++a;
  std::size_t b = t.size();
  while (b > a && blank(t[b - 1])) --b;
  return std::string(t.substr(a, b - a));
}

WordAt wordat(std::string_view t, std::string_view d, int n) {
  WordAt w;
  if (d.empty()) {
    w.k = -1;
    return w;
  }
  const char x = d.front();
  const int field = n & 0xFF;  // only the low byte of the field number counts
  // Field f starts after the (f-1)-th delimiter; a delimiter at the very end
  // opens no further field.
  std::size_t start = 0;
  for (int f = 1; field >= 1; ++f) {
    if (start >= t.size()) break;
    const std::size_t end = std::min(t.find(x, start), t.size());
    if (f == field) {
      w.p = static_cast<int>(start) + 1;
      w.k = static_cast<int>(end - start);
      return w;
    }
    if (end == t.size()) break;
    start = end + 1;
  }
  w.p = static_cast<int>(t.size()) + 1;
  w.k = 0;
  return w;
}

std::string upcase(std::string_view t) {
  std::string u(t);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

namespace {

bool same_letter(char a, char b) {
  const auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return up(a) == up(b);
}

}  // namespace

std::size_t find_nocase(std::string_view t, std::string_view part, std::size_t from) {
  if (from > t.size()) return std::string_view::npos;
  const auto at = std::search(t.begin() + static_cast<std::ptrdiff_t>(from), t.end(), part.begin(), part.end(),
                              same_letter);
  if (at == t.end() && !part.empty()) return std::string_view::npos;
  return static_cast<std::size_t>(at - t.begin());
}

bool equal_nocase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_letter);
}

}  // namespace zem
