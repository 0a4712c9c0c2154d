// Takes an Info manual apart into its nodes. A manual is one file, or a
// main file whose indirect table names the parts (NAME.info-1, -2, ...)
// that hold the nodes and whose tag table says where each node starts.
// Units of a file are separated by the byte 0x1F; a node's unit begins
// with its header line ("File: x.info,  Node: Name,  Next: ...,  Up: ...").
// The nodes are read from the files themselves, so a wrong tag table
// costs nothing but its warning; a missing part loses its own nodes only.
// Damage is told once per kind and manual, and the parse goes on.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zemc {

struct InfoNode {
  std::string name;  // as its header writes it
  std::string next, prev, up;
  std::string body;  // the bytes after the header line, up to the next unit
};

struct InfoEntry {   // one line of the manual's own dir entry
  std::string title;  // "Finding files", "find"
  std::string node;   // the node it names, empty for the manual's top
  std::string description;
};

struct InfoParse {
  std::vector<InfoNode> nodes;        // in the order of the files
  std::vector<InfoEntry> dir_entries;  // from START-INFO-DIR-ENTRY
  std::vector<std::string> warnings;  // each names the manual
};

// A split part's bytes by the name the indirect table gives it (no
// directory in it), or nothing when it cannot be read.
using InfoPartReader = std::function<std::optional<std::string>(const std::string& part)>;

struct InfoLimits {
  std::size_t node_bytes = std::size_t{4} << 20;  // a longer node is cut here
  std::size_t parts = 1000;                       // an indirect table naming more is cut
};

// label names the manual in warnings; main is the main file's bytes.
InfoParse parse_info(std::string_view label, std::string_view main, const InfoPartReader& part,
                     const InfoLimits& limits = {});

// The value of one field of a header line ("Node", "Up", ...), empty when
// absent. Values quoted between two 0x7F bytes may hold commas.
std::string header_field(std::string_view header, std::string_view key);

}  // namespace zemc
