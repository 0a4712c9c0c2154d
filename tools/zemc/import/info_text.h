// A node's text as topic lines. Reading a node (read_node) finds its menu
// items ("* Name::", "* Label: Node.") and cross references ("*Note
// Name::", "*note Label: (manual)Node."), joining one that a line break
// splits onto the line where it starts, and the entries of an index node
// (those marked by the index cookie). Laying it out (node_lines) writes
// each reference as a link where the caller names a phrase for its
// target, else as plain text, and gives code page 437 lines of at most 78
// columns.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemc {

struct InfoTarget {
  std::string manual;  // empty: the manual the reference stands in
  std::string node;    // empty with a manual: that manual's top
};

struct InfoRef {
  std::size_t line = 0;   // in NodeText::lines
  std::size_t begin = 0;  // bytes of that line the reference takes, [begin, end)
  std::size_t end = 0;
  enum class Kind { kMenu, kNote } kind = Kind::kMenu;
  std::string lead;      // what a cross reference reads as before its target: "See ", "see " or nothing
  std::string label;     // empty when the label is the node's name
  InfoTarget target;
};

struct InfoIndexEntry {
  std::string text;  // "converting tabs to spaces", without its <1> number
  InfoTarget target;
};

struct NodeText {
  std::vector<std::string> lines;  // UTF-8, tabs expanded, cookies removed
  std::vector<InfoRef> refs;       // in order
  std::vector<InfoIndexEntry> index_entries;
  bool index = false;  // an index node: its menu lists entries, not the manual's structure
};

// body: a node's bytes (UTF-8, else taken as Latin-1).
NodeText read_node(std::string_view body);

// What a reference's target is linked by: the phrase to write between the
// bars (any case), or nothing to leave it plain text.
using LinkFor = std::function<std::optional<std::string>(const InfoTarget&)>;

struct LaidOut {
  std::vector<std::string> lines;  // CP437, at most 78 columns, no blank lines at either end
  std::size_t unknown = 0;         // characters with no code page 437 form
};
LaidOut node_lines(const NodeText& text, const LinkFor& link);

// "(coreutils)expand invocation" -> {coreutils, expand invocation}.
InfoTarget split_target(std::string_view text);

}  // namespace zemc
