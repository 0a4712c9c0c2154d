// Info files taken apart; see info_parse.h.
#include "info_parse.h"

#include <algorithm>
#include <map>
#include <set>

namespace zemc {

namespace {

constexpr char kUnitSeparator = '\x1f';
constexpr char kQuote = '\x7f';  // quotes a node name in headers; ends a name in the tag table

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}


// Calls f(line) for each line of s.
template <typename F>
void each_line(std::string_view s, F&& f) {
  // A final newline yields no empty last line, and an empty s makes no call at all.
  std::size_t pos = 0;
  while (pos < s.size()) {
    auto end = s.find('\n', pos);
    if (end == std::string_view::npos) end = s.size();
    f(s.substr(pos, end - pos));
    pos = end + 1;
  }
}

// The views point into the bytes given to units_of, so a Unit is valid as long as those are.
struct Unit {
  std::string_view header;  // its first line
  std::string_view rest;    // what follows that line
  bool preamble = false;    // before the first separator
};

std::vector<Unit> units_of(std::string_view file) {
  std::vector<Unit> out;
  std::size_t pos = 0;
  bool first = true;
  // pos may equal the size, so a file ending in a separator gives one last empty unit; read_file
  // knows it by its empty header.
  while (pos <= file.size()) {
    auto end = file.find(kUnitSeparator, pos);
    if (end == std::string_view::npos) end = file.size();
    auto unit = file.substr(pos, end - pos);
    // One newline after the separator is dropped, so that the next line becomes the header; a
    // second newline leaves the header empty.
    if (!first) {
      while (!unit.empty() && (unit.front() == '\f' || unit.front() == '\r')) unit.remove_prefix(1);
      if (!unit.empty() && unit.front() == '\n') unit.remove_prefix(1);
    }
    const auto nl = unit.find('\n');
    Unit u;
    u.preamble = first;
    u.header = first ? std::string_view() : unit.substr(0, nl);
    u.rest = first ? unit : (nl == std::string_view::npos ? std::string_view() : unit.substr(nl + 1));
    out.push_back(u);
    first = false;
    pos = end + 1;
  }
  return out;
}

// "* Title: (file)Node.   description" lines between the markers.
std::vector<InfoEntry> dir_entries(std::string_view preamble) {
  std::vector<InfoEntry> out;
  bool inside = false;
  each_line(preamble, [&](std::string_view line) {
    if (line.starts_with("START-INFO-DIR-ENTRY")) {
      inside = true;
      return;
    }
    if (line.starts_with("END-INFO-DIR-ENTRY")) {
      inside = false;
      return;
    }
    if (!inside) return;
    if (!line.starts_with("* ")) {
      // Inside the markers, a line without a star continues the last entry's description.
      if (!out.empty() && !trim(line).empty()) out.back().description += " " + std::string(trim(line));
      return;
    }
    const auto colon = line.find(':', 2);
    // Each search starts at the line's end when the one before failed, so a missing piece makes
    // the rest fail and the single test below covers all three.
    const auto open = line.find('(', colon == std::string_view::npos ? line.size() : colon);
    const auto close = line.find(')', open == std::string_view::npos ? line.size() : open);
    if (colon == std::string_view::npos || open == std::string_view::npos || close == std::string_view::npos) return;
    auto after = line.substr(close + 1);
    // The node ends at the first period. "* find: (find)Invoking find.  Finding files." gives the
    // title find, the node "Invoking find" and the description "Finding files."; "(sed)." gives an
    // empty node, which stands for the top of the manual. Without a period the whole rest is the
    // node.
    const auto stop = after.find('.');
    InfoEntry e;
    e.title = std::string(trim(line.substr(2, colon - 2)));
    e.node = std::string(trim(after.substr(0, stop)));
    e.description = stop == std::string_view::npos ? std::string() : std::string(trim(after.substr(stop + 1)));
    out.push_back(std::move(e));
  });
  return out;
}

// An empty string is refused, so a table line with a colon but no offset counts as damaged.
bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// An object serves for one run: the counters and the name set build up over all files of the
// manual, and run moves the result out.
class Parser {
 public:
  Parser(std::string_view label, const InfoLimits& limits) : label_(label), limits_(limits) {}

  InfoParse run(std::string_view main, const InfoPartReader& read_part) {
    std::vector<std::string> parts;
    // The main file is read first because its indirect table fills parts. Nodes it holds itself
    // thereby come first and win over same-named ones in the parts.
    read_file(main, true, parts);
    if (parts.size() > limits_.parts) {
      warn("its indirect table names " + std::to_string(parts.size()) + " parts: only the first " +
           std::to_string(limits_.parts) + " are read");
      parts.resize(limits_.parts);
    }
    for (const auto& p : parts) {
      const auto bytes = read_part ? read_part(p) : std::nullopt;
      if (!bytes) {
        warn("the part " + p + " is missing: its nodes are left out");
        part_missing_ = true;
        continue;
      }
      // A part's own tables are not consulted, so this list stays empty.
      std::vector<std::string> ignored;
      read_file(*bytes, false, ignored);
    }
    // This has to follow the last part: it compares the tags with seen_, which node() fills while
    // the files are read.
    check_tags();
    if (headless_)
      warn(std::to_string(headless_) + (headless_ == 1 ? " unit has" : " units have") +
           " no node header: skipped");
    if (twice_)
      warn(std::to_string(twice_) + (twice_ == 1 ? " node name is" : " node names are") +
           " used twice: the first node of each name is kept");
    return std::move(out_);
  }

 private:
  void warn(const std::string& what) { out_.warnings.push_back(std::string(label_) + ": " + what); }

  void read_file(std::string_view bytes, bool main, std::vector<std::string>& parts) {
    for (const auto& u : units_of(bytes)) {
      if (u.preamble) {
        if (main) out_.dir_entries = dir_entries(u.rest);
        continue;
      }
      const auto head = trim(u.header);
      if (head.starts_with("Indirect:")) {
        if (main) indirect(u.rest, parts);
      } else if (head.starts_with("Tag Table:")) {
        if (main) tag_table(u.rest);
      } else if (head.starts_with("End Tag Table") || head.starts_with("Local Variables") || head.empty()) {
        // the end of the table, an editor's settings, or the file's end
        if (head.empty() && !trim(u.rest).empty()) ++headless_;
      } else if (const auto name = header_field(head, "Node"); !name.empty()) {
        node(name, head, u.rest);
      } else {
        ++headless_;
      }
    }
  }

  void indirect(std::string_view table, std::vector<std::string>& parts) {
    bool bad = false;
    each_line(table, [&](std::string_view line) {
      line = trim(line);
      if (line.empty()) return;
      // The last colon splits name from offset, so a name may contain colons itself. In
      // "find.info-1: 301" the offset is checked to be digits and then dropped, as the nodes are
      // found by their separators.
      const auto colon = line.rfind(':');
      const auto name = colon == std::string_view::npos ? std::string_view() : trim(line.substr(0, colon));
      // A part lies beside the main file: a name with a directory in it is refused.
      if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == ".." ||
          !all_digits(trim(line.substr(colon + 1)))) {
        bad = true;
        return;
      }
      // A part named twice is read once, which keeps its nodes from counting as used twice.
      if (std::find(parts.begin(), parts.end(), name) == parts.end()) parts.emplace_back(name);
    });
    if (bad) warn("its indirect table has lines that name no part: they are left out");
  }

  void tag_table(std::string_view table) {
    each_line(table, [&](std::string_view line) {
      line = trim(line);
      if (line.empty() || line == "(Indirect)") return;
      const auto del = line.find(kQuote);
      if ((!line.starts_with("Node: ") && !line.starts_with("Ref: ")) || del == std::string_view::npos ||
          !all_digits(line.substr(del + 1))) {
        bad_tags_ = true;
        return;
      }
      // For "Node: Top" followed by 0x7F and 1234, del is 9 and the name is the 3 characters from
      // 6 on. Ref lines are checked for form but not kept, because anchors have no header and
      // would look like lost nodes.
      if (line.starts_with("Node: ")) tags_.emplace_back(trim(line.substr(6, del - 6)));
    });
  }

  void check_tags() {
    std::size_t unknown = 0;
    for (const auto& t : tags_)
      if (!seen_.contains(t)) ++unknown;
    // The tags of a missing part's nodes are no damage of the table.
    if (part_missing_) unknown = 0;
    if (bad_tags_ || unknown)
      warn("its tag table is damaged (" +
           (bad_tags_ ? std::string("lines that are no tags") : std::to_string(unknown) + " nodes that are not there") +
           "): the nodes are read from the files themselves");
  }

  void node(std::string name, std::string_view header, std::string_view body) {
    if (!seen_.insert(name).second) {
      ++twice_;
      return;
    }
    if (body.size() > limits_.node_bytes) {
      // Cut at a line's end, so no character is split.
      auto cut = body.rfind('\n', limits_.node_bytes);
      // The newline itself is kept; with no newline up to the limit, the cut falls exactly at the
      // limit.
      body = body.substr(0, cut == std::string_view::npos ? limits_.node_bytes : cut + 1);
      warn("the node " + name + " is longer than " + std::to_string(limits_.node_bytes >> 20) +
           " MB: cut there");
    }
    InfoNode n;
    n.name = std::move(name);
    n.next = header_field(header, "Next");
    n.prev = header_field(header, "Prev");
    // header_field compares the whole key, so "Prev" does not match "Previous" and the longer form
    // needs its own lookup.
    if (n.prev.empty()) n.prev = header_field(header, "Previous");
    n.up = header_field(header, "Up");
    // The body is copied because a part's bytes are gone when run turns to the next part.
    n.body = std::string(body);
    out_.nodes.push_back(std::move(n));
  }

  std::string_view label_;
  InfoLimits limits_;
  InfoParse out_;
  std::set<std::string> seen_;
  std::vector<std::string> tags_;
  bool bad_tags_ = false;
  bool part_missing_ = false;
  std::size_t headless_ = 0;
  std::size_t twice_ = 0;
};

}  // namespace

std::string header_field(std::string_view header, std::string_view key) {
  std::size_t pos = 0;
  while (pos < header.size()) {
    while (pos < header.size() && (header[pos] == ' ' || header[pos] == ',' || header[pos] == '\t')) ++pos;
    const auto colon = header.find(':', pos);
    if (colon == std::string_view::npos) break;
    const auto name = header.substr(pos, colon - pos);
    pos = colon + 1;
    while (pos < header.size() && header[pos] == ' ') ++pos;
    std::size_t end;
    std::string_view value;
    if (pos < header.size() && header[pos] == kQuote) {
      end = header.find(kQuote, pos + 1);
      // An unclosed quote takes the rest of the header.
      if (end == std::string_view::npos) end = header.size();
      value = header.substr(pos + 1, end - pos - 1);
      pos = end + 1;
    } else {
      // The value runs to a comma or tab, so a colon within it does no harm: "Node: a: b, Next: c"
      // gives "a: b" for Node. A name with a comma needs the quoted form.
      end = header.find_first_of(",\t", pos);
      if (end == std::string_view::npos) end = header.size();
      value = header.substr(pos, end - pos);
      pos = end;
    }
    if (name == key) return std::string(trim(value));
  }
  return {};
}

InfoParse parse_info(std::string_view label, std::string_view main, const InfoPartReader& part,
                     const InfoLimits& limits) {
  return Parser(label, limits).run(main, part);
}

}  // namespace zemc
