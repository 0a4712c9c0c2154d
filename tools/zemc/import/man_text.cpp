// Topic lines from formatted text; see man_text.h.
#include "man_text.h"

#include <algorithm>
#include <map>

#include "core/diagnostic.h"
#include "translit.h"

namespace zemc {

namespace {

constexpr std::size_t kTabWidth = 8;

// Text in column 0 counts whatever it says, so a title or footer line ends a section just as the
// next heading does.
bool is_heading(std::string_view line) { return !line.empty() && line[0] != ' '; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The lines of the section under `heading`, as [first, last).
std::pair<std::size_t, std::size_t> section_lines(const std::vector<std::string>& lines, std::string_view heading) {
  // The heading must be the whole line and start in column 0; the same word indented in body text
  // does not match. The first match wins, and without one the range {0, 0} makes the callers'
  // loops run zero times.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (trim(lines[i]) != heading || !is_heading(lines[i])) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && !is_heading(lines[end])) ++end;
    return {i + 1, end};
  }
  return {0, 0};
}

bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == ':' || c == '+' || c == '@' ||
         c == '-';
}

}  // namespace

// Breaks a line into pieces of at most `width` bytes, repeating the indent on each continuation.
// With width 10, "  abc def ghi" has spaces at 5 and 9 after its text begins; the cut falls at 9,
// giving "  abc def" and then "  ghi".
std::vector<std::string> fit_line(const std::string& line, std::size_t width) {
  std::vector<std::string> out;
  const std::size_t lead = line.find_first_not_of(' ') == std::string::npos ? 0 : line.find_first_not_of(' ');
  // An indent of half the width or more is dropped on continuations. As the kept indent is below
  // half the width, a hard break takes off more than the indent puts back, so the rest keeps
  // shrinking.
  const std::size_t indent = lead < width / 2 ? lead : 0;
  std::string rest = line;
  while (rest.size() > width) {
    // The last space within the width that is not inside a link.
    std::size_t cut = std::string::npos;
    bool in_link = false;
    // A space at index `width` itself is a valid cut, since the head before it is then exactly
    // `width` long.
    for (std::size_t i = 0; i <= width && i < rest.size(); ++i) {
      // page_lines has turned the page's own bars into kTextBar, so in its lines a '|' can only be
      // a link mark and the bars pair up.
      if (rest[i] == '|') in_link = !in_link;
      // Some text must stand between the indent and the cut; a cut inside the leading blanks would
      // put out an empty head and make no progress.
      if (rest[i] == ' ' && !in_link && i > indent && rest.find_first_not_of(' ', indent) < i) cut = i;
    }
    std::string head, tail;
    if (cut != std::string::npos) {
      head = rest.substr(0, cut);
      tail = rest.substr(rest.find_first_not_of(' ', cut) == std::string::npos ? rest.size()
                                                                               : rest.find_first_not_of(' ', cut));
    } else {
      // No room to break between words: a hard break, and links that it
      // would split lose their bars.
      if (std::count(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(width), '|') % 2 != 0)
        std::erase(rest, '|');
      // Without its bars the rest may fit already; it then goes out as the last piece below.
      if (rest.size() <= width) break;
      head = rest.substr(0, width);
      tail = rest.substr(width);
    }
    while (!head.empty() && head.back() == ' ') head.pop_back();
    out.push_back(std::move(head));
    rest = std::string(indent, ' ') + tail;
    if (tail.empty()) {
      rest.clear();
      break;
    }
  }
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  // A blank line still gives one empty piece, so the result has at least one element.
  if (!rest.empty() || out.empty()) out.push_back(std::move(rest));
  return out;
}

PageLines page_lines(std::string_view utf8) {
  PageLines page;
  // CP437 has one byte per character, so the byte counts used for tabs and wrapping from here on
  // are columns.
  auto cp = utf8_to_cp437(utf8);
  page.unknown = cp.unknown;
  std::size_t pos = 0;
  const std::string& text = cp.text;
  bool blank_pending = false;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line;
    for (std::size_t i = pos; i < end; ++i) {
      const char c = text[i];
      // A tab runs to the next multiple of 8: at column 3 it adds 5 spaces, at column 8 a full 8.
      if (c == '\t')
        line.append(kTabWidth - line.size() % kTabWidth, ' ');
      else
        line += c == '|' ? kTextBar : c;
    }
    pos = end + 1;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) {
      // A blank line is only noted here and written when text follows. Runs of blanks thus shrink
      // to one, and those at the start and end of the page vanish.
      blank_pending = !page.lines.empty();
      continue;
    }
    if (blank_pending) page.lines.emplace_back();
    blank_pending = false;
    for (auto& l : fit_line(line)) page.lines.push_back(std::move(l));
  }
  return page;
}

void cut_lines(std::vector<std::string>& lines, std::size_t max_lines) {
  // A limit of 0 means no limit; the return also keeps max_lines - 1 from wrapping around.
  if (lines.size() <= max_lines || max_lines == 0) return;
  // The note takes one of the allowed lines: 25 lines with a limit of 10 keep 9, and the note
  // counts 16 left out.
  const auto left_out = lines.size() - (max_lines - 1);
  lines.resize(max_lines - 1);
  lines.push_back("[" + with_commas(left_out) +
                  " more lines of this page do not fit in one topic.]");
}

// Marks the lines of option lists and hanging paragraphs. An item starts at an indented line that
// begins with a dash and a non-blank, or whose next line is indented deeper; it runs on over the
// deeper lines and ends at a blank line or one indented no deeper.
std::vector<bool> item_lines(const std::vector<std::string>& lines) {
  std::vector<bool> out(lines.size(), false);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const auto indent = lines[n].find_first_not_of(' ');
    if (indent == 0 || indent == std::string::npos) continue;
    const bool dash = lines[n].compare(indent, 1, "-") == 0 && indent + 1 < lines[n].size() && lines[n][indent + 1] != ' ';
    const auto next = n + 1 < lines.size() ? lines[n + 1].find_first_not_of(' ') : std::string::npos;
    const bool hanging = next != std::string::npos && next > indent;
    if (!dash && !hanging) continue;
    out[n] = true;
    for (++n; n < lines.size(); ++n) {
      const auto deeper = lines[n].find_first_not_of(' ');
      if (deeper == std::string::npos || deeper <= indent) break;
      out[n] = true;
    }
    // The line that ended the item may start the next one, so step back for the outer loop's
    // increment to land on it.
    --n;
  }
  return out;
}

NameLine read_name_line(const std::vector<std::string>& lines) {
  NameLine out;
  const auto [first, last] = section_lines(lines, "NAME");
  std::string joined;
  for (std::size_t i = first; i < last; ++i) {
    const auto part = trim(lines[i]);
    if (part.empty()) {
      if (!joined.empty()) break;  // the first paragraph only
      continue;
    }
    // A line broken after a hyphen inside a word joins without a space.
    const bool glue = joined.size() >= 2 && joined.back() == '-' &&
                      std::isalnum(static_cast<unsigned char>(joined[joined.size() - 2]));
    // For a line ending in "foo -" the character before the dash is a blank, so the space is added
    // and the " - " separator looked for below stays whole.
    if (!joined.empty() && !glue) joined += ' ';
    joined += part;
  }
  std::size_t dash = std::string::npos, after = 0;
  for (std::string_view sep : {" - ", " -- "}) {
    const auto at = joined.find(sep);
    // The earliest separator wins: "a, b -- x - y" splits at " -- " and keeps "x - y" as the
    // description. With no separator the whole paragraph is read as names.
    if (at != std::string::npos && at < dash) {
      dash = at;
      after = at + sep.size();
    }
  }
  const std::string names = dash == std::string::npos ? joined : joined.substr(0, dash);
  if (dash != std::string::npos) out.description = std::string(trim(std::string_view(joined).substr(after)));
  std::size_t start = 0;
  while (start < names.size()) {
    auto end = names.find(',', start);
    if (end == std::string::npos) end = names.size();
    const auto n = trim(std::string_view(names).substr(start, end - start));
    if (!n.empty()) out.names.emplace_back(n);
    start = end + 1;
  }
  return out;
}

// Finds name(section) within single lines. The line and column recorded are positions in `lines`
// as passed, so link_references must get the same lines, unchanged in between.
std::vector<Reference> see_also_references(const std::vector<std::string>& lines) {
  std::vector<Reference> out;
  const auto [first, last] = section_lines(lines, "SEE ALSO");
  for (std::size_t n = first; n < last; ++n) {
    const std::string& line = lines[n];
    std::size_t i = 0;
    while (i < line.size()) {
      if (!name_char(line[i]) || (i > 0 && name_char(line[i - 1]))) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < line.size() && name_char(line[j])) ++j;
      // name(section): the section starts with a digit or n or l.
      std::size_t k = j + 1;
      if (j < line.size() && line[j] == '(' && k < line.size() &&
          (std::isdigit(static_cast<unsigned char>(line[k])) || line[k] == 'n' || line[k] == 'l')) {
        while (k < line.size() && std::isalnum(static_cast<unsigned char>(line[k]))) ++k;
        if (k < line.size() && line[k] == ')') {
          // Punctuation that ends a sentence is no part of the name.
          std::size_t start = i;
          while (start < j && (line[start] == '.' || line[start] == '-' || line[start] == ':')) ++start;
          // A run of punctuation alone leaves no name and is skipped.
          if (start < j)
            out.push_back({n, start, line.substr(start, k + 1 - start), line.substr(start, j - start),
                           line.substr(j + 1, k - j - 1)});
          i = k + 1;
          continue;
        }
      }
      i = j;
    }
  }
  return out;
}

void link_references(std::vector<std::string>& lines, const std::vector<Reference>& refs,
                     const std::function<bool(const Reference&)>& link) {
  // Wrapping can turn one line into several and shift the indexes after it; going from the last
  // line up keeps the remaining references' line numbers right. The pointers refer into `refs`,
  // which must outlive the loop.
  std::map<std::size_t, std::vector<const Reference*>, std::greater<>> by_line;  // last line first
  for (const auto& r : refs)
    if (link(r)) by_line[r.line].push_back(&r);
  for (auto& [n, list] : by_line) {
    // Right to left within a line for the same reason: an inserted bar moves only what stands
    // after it.
    std::sort(list.begin(), list.end(), [](const Reference* a, const Reference* b) { return a->column > b->column; });
    std::string line = lines[n];
    for (const auto* r : list) {
      // A bar shows as a blank: where a blank already stands next to the
      // reference, the bar takes its place and the line keeps its width.
      const auto end = r->column + r->text.size();
      // The closing bar goes first, since an inserted opening bar would shift `end`. In "ls(1)
      // cp(1)" the blank has already become the opening bar of cp(1), so ls(1) gets a closing bar
      // of its own: "|ls(1)||cp(1)|".
      if (end < line.size() && line[end] == ' ')
        line[end] = '|';
      else
        line.insert(end, 1, '|');
      if (r->column > 0 && line[r->column - 1] == ' ')
        line[r->column - 1] = '|';
      else
        line.insert(r->column, 1, '|');
    }
    // Inserted bars can push the line past the width, so it is wrapped again; fit_line prefers
    // cuts outside the bars.
    auto fitted = fit_line(line);
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(n));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(n), fitted.begin(), fitted.end());
  }
}

}  // namespace zemc
