// Link scanning; see links.h.
#include "links.h"

#include "text/text_utils.h"

namespace zemc {

// Pairs the bars of a line from left to right and sorts link targets by the file extension in
// them. Each closing bar is used up: "a|b|c|d" gives link "b" at column 3 and a stray bar at 6.
LineLinks scan_links(std::string_view line) {
  LineLinks out;
  std::size_t p = 0;
  while (true) {
    const auto a = line.find('|', p);
    if (a == std::string_view::npos) break;
    const auto b = line.find('|', a + 1);
    if (b == std::string_view::npos) {
      out.stray_bar = static_cast<int>(a) + 1;
      break;
    }
    LineLink link;
    link.column = static_cast<int>(a) + 2;
    link.text = std::string(line.substr(a + 1, b - a - 1));
    std::string t = link.text;
    t.resize(static_cast<std::size_t>(zem::squeeze(t, " ")));
    link.target = zem::upcase(t);
    out.links.push_back(std::move(link));
    p = b + 1;
  }
  return out;
}

// The image test comes first, so a target holding both .SCR and .EXE is an image.
LinkKind classify_target(std::string_view target) {
  if (target.find(".SCR") != std::string_view::npos) return LinkKind::kImage;
  for (std::string_view ext : {".EXE", ".COM", ".BAT"})
    if (target.find(ext) != std::string_view::npos) return LinkKind::kProgram;
  return LinkKind::kPhrase;
}

}  // namespace zemc
