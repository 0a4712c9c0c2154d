// What the Info manuals say of a program: the node that documents it (a
// manual's dir entry for its name, "* cp: (coreutils)cp invocation.", else
// the top of the manual of that name), and the entries the manual's index
// lists under that node and the nodes below it ("Sorting the output"
// under "ls invocation", by their Up pointers), and those nodes' text.
// The index entries were written by hand by task ("squeezing repeat
// characters"), in the words people look a task up by, which a manual page
// often lacks.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "info_manuals.h"

namespace zemc {

struct ProgramNode {
  std::size_t manual = 0;  // in the list given
  std::string node;        // "Top" for the manual's top
};

// Nothing when no manual documents a program of that name; a dir entry
// naming a node its manual lacks is passed by.
std::optional<ProgramNode> program_node(const std::string& name, const std::vector<InfoManual>& manuals);

// The index entries pointing at the node or a node below it, each text
// once, in the order the manual lists them (UTF-8). Entries pointing into
// another manual count only where they name this one; entries of options
// (-c, --count) are left out, as a page names its options itself.
std::vector<std::string> program_index_entries(const InfoManual& manual, const std::string& node);

// A program's entries, from the node that documents it; none without one.
std::vector<std::string> program_index_entries(const std::string& name, const std::vector<InfoManual>& manuals);

// The text of the node and the nodes below it (those of its index
// entries), in the manual's order, index nodes left out (UTF-8 lines).
// The manual tells of a program at length and by task ("to watch a file
// as it grows"), where its manual page lists options.
std::vector<std::string> program_text(const InfoManual& manual, const std::string& node);

// A program's text, from the node that documents it; none without one.
std::vector<std::string> program_text(const std::string& name, const std::vector<InfoManual>& manuals);

}  // namespace zemc
