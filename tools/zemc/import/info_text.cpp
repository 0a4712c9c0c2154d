// Reading and laying out a node's text; see info_text.h.
#include "info_text.h"

#include <algorithm>

#include "man_text.h"
#include "platform/cp437.h"
#include "translit.h"

namespace zemc {

namespace {

// Turns a raw node body into text lines with the positions of their references, then lays those
// out as CP437 lines. read_node strips the cookies, settles the encoding and splits the lines
// before Reader walks them, since Reader works with byte offsets into the final lines. Reader may
// pull following lines up into the current one, so it records each reference only after that
// change. node_lines then runs through lines and references with one cursor each, which works
// because Reader records references in order of line and position.
constexpr std::size_t kTabWidth = 8;
// A reference's text is looked for this far (bytes), and over at most
// this many lines: further on, the "*Note" is plain text.
constexpr std::size_t kMaxRefBytes = 240;
constexpr std::size_t kRefLines = 3;

// The markers start with a NUL byte, so the length is given: a view made from the literal alone
// would stop there and be empty.
constexpr std::string_view kCookieOpen = std::string_view("\0\b[", 3);
constexpr std::string_view kCookieClose = std::string_view("\0\b]", 3);
constexpr std::string_view kIndexCookie = std::string_view("\0\b[index\0\b]", 11);

bool valid_utf8(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      continue;
    }
    // The loop counts on decode_utf8 to move pos past each sequence it accepts.
    if (!zem::decode_utf8(s, pos)) return false;
  }
  return true;
}

std::string latin1_to_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 8);
  for (char c : s) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80) {
      out += c;
    } else {
      // Latin-1 bytes equal their code points, so two UTF-8 bytes are enough: 0xE9 becomes 0xC3
      // 0xA9.
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// The text without the markup cookies (index marks, images).
std::string without_cookies(std::string_view s) {
  std::string out;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto open = s.find(kCookieOpen, pos);
    if (open == std::string_view::npos) break;
    out.append(s.substr(pos, open - pos));
    const auto close = s.find(kCookieClose, open + kCookieOpen.size());
    // A cookie that is never closed takes the rest of the text with it.
    pos = close == std::string_view::npos ? s.size() : close + kCookieClose.size();
  }
  if (pos < s.size()) out.append(s.substr(pos));
  return out;
}

// Columns of a UTF-8 line: one per character.
std::size_t columns(std::string_view s) {
  // Continuation bytes (10xxxxxx) are not counted. Wide and combining characters count as one
  // column each.
  std::size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line;
    // A tab pads to the next multiple of 8 columns: after "ab" it adds 6 spaces, and exactly at a
    // stop it adds 8. The column is measured on UTF-8 text, so the encoding must be settled before
    // this.
    for (char c : text.substr(pos, end - pos)) {
      if (c == '\t')
        line.append(kTabWidth - columns(line) % kTabWidth, ' ');
      else if (c != '\r')
        line += c;
    }
    out.push_back(std::move(line));
    pos = end + 1;
  }
  return out;
}

bool space(char c) { return c == ' ' || c == '\n'; }

std::string squeezed(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (space(c) || c == '\t') {
      // Leading blanks vanish because out is still empty; a line break inside a name becomes one
      // space.
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Offsets are in the joined text, so end can lie beyond the first line.
struct Parsed {
  std::size_t end = 0;  // just after what the reference takes
  std::string label;
  InfoTarget target;
};

// A reference's text from `p` in `s` (lines joined by '\n'): "Name::" or
// "Label: Target" ending at a comma, tab, or a period before a blank; in a
// menu also at the end of a line.
std::optional<Parsed> parse_ref(std::string_view s, std::size_t p, bool menu) {
  const auto limit = std::min(s.size(), p + kMaxRefBytes);
  while (p < limit && space(s[p])) ++p;
  const auto label_start = p;
  while (p < limit && s[p] != ':') {
    // A menu item must have its colon on its own line; otherwise it is ordinary text.
    if (menu && s[p] == '\n') return std::nullopt;
    ++p;
  }
  if (p >= limit || p == label_start) return std::nullopt;
  Parsed out;
  const auto label = squeezed(s.substr(label_start, p - label_start));
  if (p + 1 < s.size() && s[p + 1] == ':') {
    out.end = p + 2;
    // For "Name::" the label stays empty and both colons are taken.
    out.target = split_target(label);
    return out;
  }
  ++p;
  while (p < limit && (s[p] == ' ' || (!menu && s[p] == '\n'))) ++p;
  const auto target_start = p;
  // A manual name in parentheses is skipped whole, so that a comma or period inside it does not
  // end the target.
  if (p < limit && s[p] == '(') {
    const auto close = s.find(')', p);
    if (close == std::string_view::npos || close >= limit) return std::nullopt;
    p = close + 1;
  }
  while (p < limit) {
    const char c = s[p];
    if (c == ',' || c == '\t' || (menu && c == '\n')) break;
    // In "Node 1.2. Then" the first period is followed by a digit and stays in the name; the
    // second ends it.
    if (c == '.' && (p + 1 >= s.size() || space(s[p + 1]) || s[p + 1] == ')')) break;
    ++p;
  }
  // Stopping at the byte limit means no terminator was seen, so there is no reference. Reaching
  // the real end of the text does count as an end.
  if (p >= limit && limit < s.size()) return std::nullopt;
  out.target = split_target(squeezed(s.substr(target_start, p - target_start)));
  if (out.target.node.empty() && out.target.manual.empty()) return std::nullopt;
  out.label = label;
  // The comma or period is not taken, so it stays in the line after the link.
  out.end = p;
  return out;
}

// Owns the lines while it rewrites them. run() moves the result out, so a Reader serves for one
// call.
class Reader {
 public:
  explicit Reader(std::vector<std::string> lines, bool index) : index_(index) {
    out_.lines = std::move(lines);
    out_.index = index;
  }

  NodeText run() {
    // Stays set to the end of the node: after "* Menu:" every later line starting with "* " is
    // tried as an item.
    bool in_menu = false;
    // The size is read again on each step because place() can erase lines after i.
    for (std::size_t i = 0; i < out_.lines.size(); ++i) {
      std::size_t from = 0;
      if (out_.lines[i].starts_with("* ") || out_.lines[i] == "*") {
        if (zem_lower(out_.lines[i]).starts_with("* menu:")) {
          in_menu = true;
          from = out_.lines[i].size();
        } else if (in_menu) {
          from = menu_item(i);
        }
      }
      // Starts after the menu item, so cross references in its description are found too. When
      // menu_item fails it returns 0 and the whole line is searched.
      notes(i, from);
    }
    return std::move(out_);
  }

 private:
  static std::string zem_lower(std::string s) {
    for (auto& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }

  // The line i with the next ones, for a reference that goes on there.
  std::string joined(std::size_t i) const {
    // Line i comes first, so an offset up to its length means the same in the joined text and in
    // the line.
    std::string s = out_.lines[i];
    for (std::size_t k = 1; k < kRefLines && i + k < out_.lines.size(); ++k) s += "\n" + out_.lines[i + k];
    return s;
  }

  // Takes a reference found at [begin, end) of the joined lines: what a
  // line break split comes up onto line i with the rest of the last line
  // it reaches.
  InfoRef place(std::size_t i, std::size_t begin, std::size_t end, const std::string& s) {
    auto& line = out_.lines[i];
    InfoRef r;
    r.line = i;
    r.begin = begin;
    if (end <= line.size()) {
      r.end = end;
      return r;
    }
    // The first '\n' sits at line.size(), so this counts the lines to pull up. It must happen
    // before line is changed.
    const auto breaks = static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(line.size()),
                                                            s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    const auto rest_end = s.find('\n', end);
    const std::string ref_text = squeezed(s.substr(begin, end - begin));
    std::string rest = s.substr(end, rest_end == std::string::npos ? std::string::npos : rest_end - end);
    // For "see *Note Foo" followed by "Bar:: for more", begin is 4 and the line becomes "see *Note
    // Foo Bar:: for more", with r.end = 4 + 15 = 19; one line is erased.
    line = line.substr(0, begin) + ref_text + rest;
    r.end = begin + ref_text.size();
    // Only lines after i go, and the text before begin is unchanged, so references recorded
    // earlier keep valid positions.
    out_.lines.erase(out_.lines.begin() + static_cast<std::ptrdiff_t>(i + 1),
                     out_.lines.begin() + static_cast<std::ptrdiff_t>(i + 1 + breaks));
    return r;
  }

  // Returns the offset just after the item, or 0 if there is none. For a line that is only "*",
  // offset 2 is the start of the next line, so the item is read from there and joined up.
  std::size_t menu_item(std::size_t i) {
    const auto s = joined(i);
    const auto parsed = parse_ref(s, 2, true);
    if (!parsed) return 0;
    auto r = place(i, 0, parsed->end, s);
    r.kind = InfoRef::Kind::kMenu;
    r.label = parsed->label;
    r.target = parsed->target;
    // Only labelled items become index entries; "* Name::" in an index node is just a reference.
    if (index_ && !r.label.empty()) {
      auto text = r.label;
      // "--all <1>": the second entry of that text
      if (const auto lt = text.rfind(" <"); lt != std::string::npos && text.ends_with(">")) text.resize(lt);
      out_.index_entries.push_back({text, r.target});
    }
    // Saved first, because r is moved from on the next line.
    const auto end = r.end;
    out_.refs.push_back(std::move(r));
    return end;
  }

  void notes(std::size_t i, std::size_t from) {
    while (true) {
      // Fetched anew each round, since place() may have rewritten the line.
      const auto& line = out_.lines[i];
      std::size_t at = std::string::npos;
      for (std::size_t p = line.find('*', from); p != std::string::npos; p = line.find('*', p + 1)) {
        // The blank or line end after the word keeps "*Notes" from matching.
        if (p + 5 <= line.size() && (line.compare(p, 5, "*Note") == 0 || line.compare(p, 5, "*note") == 0) &&
            (p + 5 == line.size() || space(line[p + 5]))) {
          at = p;
          break;
        }
      }
      if (at == std::string::npos) return;
      const auto s = joined(i);
      const auto parsed = parse_ref(s, at + 5, false);
      if (!parsed) {
        // The word stays plain text, and the search goes on behind it so the loop advances.
        from = at + 5;
        continue;
      }
      // "*Note" begins a sentence, "(*note" stands for "(see"; a plain
      // "*note" follows the text's own "see".
      const std::string lead = line[at + 1] == 'N' ? "See " : at > 0 && line[at - 1] == '(' ? "see " : "";
      auto r = place(i, at, parsed->end, s);
      r.kind = InfoRef::Kind::kNote;
      r.lead = lead;
      r.label = parsed->label;
      r.target = parsed->target;
      from = r.end;
      out_.refs.push_back(std::move(r));
    }
  }

  bool index_;
  NodeText out_;
};

// The reference as it reads on the page, with `shown` for its target.
// label is empty when it says what the target says.
std::string ref_text(const InfoRef& r, const std::string& label, const std::string& shown, std::size_t width) {
  // label and shown are already CP437 here, one byte per column, so s.size() can be compared with
  // width. With width 7 from "* Foo::", a plain "* Foo" gets two spaces.
  const bool labelled = !label.empty();
  if (r.kind == InfoRef::Kind::kNote)
    return r.lead + (labelled ? label + ": " : "") + shown;
  std::string s = "* " + (labelled ? label + ": " : "") + shown;
  // A menu's descriptions stay in their column where the item leaves room.
  if (!labelled && s.size() < width) s.resize(width, ' ');
  return s;
}

std::string plain_target(const InfoTarget& t) {
  return t.manual.empty() ? t.node : "(" + t.manual + ")" + t.node;
}

}  // namespace

InfoTarget split_target(std::string_view text) {
  InfoTarget t;
  if (text.starts_with("(")) {
    // "(sed)" gives the manual and an empty node. Without a closing parenthesis the whole text is
    // the node name.
    const auto close = text.find(')');
    if (close != std::string_view::npos) {
      t.manual = std::string(text.substr(1, close - 1));
      text.remove_prefix(close + 1);
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
  }
  t.node = std::string(text);
  return t;
}

NodeText read_node(std::string_view body) {
  // Must look at body, as the next step removes this cookie.
  const bool index = body.find(kIndexCookie) != std::string_view::npos;
  std::string text = without_cookies(body);
  // Decided for the whole node: one invalid sequence makes all of it Latin-1.
  if (!valid_utf8(text)) text = latin1_to_utf8(text);
  return Reader(split_lines(text), index).run();
}

LaidOut node_lines(const NodeText& text, const LinkFor& link) {
  LaidOut out;
  std::size_t next_ref = 0;
  bool blank_pending = false;
  // Bars in the manual's own text would read as link marks, so each piece is converted before the
  // real bars are put around a phrase.
  auto convert = [&](std::string_view utf8) {
    auto cp = utf8_to_cp437(utf8);
    out.unknown += cp.unknown;
    std::replace(cp.text.begin(), cp.text.end(), '|', kTextBar);
    return cp.text;
  };
  for (std::size_t i = 0; i < text.lines.size(); ++i) {
    const auto& line = text.lines[i];
    std::string cp;
    std::size_t pos = 0;
    for (; next_ref < text.refs.size() && text.refs[next_ref].line == i; ++next_ref) {
      const auto& r = text.refs[next_ref];
      // A reference that overlaps the previous one or runs past the line is skipped, and its text
      // is copied as it stands.
      if (r.begin < pos || r.end > line.size()) continue;
      cp += convert(std::string_view(line).substr(pos, r.begin - pos));
      const auto phrase = link ? link(r.target) : std::nullopt;
      const std::string shown = phrase ? "|" + convert(*phrase) + "|" : convert(plain_target(r.target));
      // "* Foo: Foo." would show the name twice, so a label equal to the target is dropped.
      const auto label = r.label.empty() || r.label == plain_target(r.target) ? std::string() : convert(r.label);
      cp += ref_text(r, label, shown, r.kind == InfoRef::Kind::kMenu ? columns(line.substr(r.begin, r.end - r.begin)) : 0);
      pos = r.end;
    }
    cp += convert(std::string_view(line).substr(pos));
    while (!cp.empty() && cp.back() == ' ') cp.pop_back();
    // A blank line is written only once more text follows, so runs shrink to one and neither end
    // of the result has any.
    if (cp.empty()) {
      blank_pending = !out.lines.empty();
      continue;
    }
    if (blank_pending) out.lines.emplace_back();
    blank_pending = false;
    for (auto& l : fit_line(cp)) out.lines.push_back(std::move(l));
  }
  return out;
}

}  // namespace zemc
