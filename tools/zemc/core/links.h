// The links of a topic line as the viewer reads them: a bar opens a link,
// the next bar on the same line closes it; a bar left without a partner is
// shown as a plain bar. The compiler and the checker use this to find link
// targets that lead nowhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemc {

struct LineLink {
  int column = 0;      // column (from 1) of the first character after the opening bar
  std::string text;    // the characters between the bars
  std::string target;  // what following the link looks up or runs: spaces squeezed, upper case
};

struct LineLinks {
  std::vector<LineLink> links;
  int stray_bar = 0;  // column of a bar that closes no link, 0 when none
};

LineLinks scan_links(std::string_view line);

enum class LinkKind { kPhrase, kProgram, kImage };
// The viewer's classification of an upper-case target.
LinkKind classify_target(std::string_view target);

}  // namespace zemc
