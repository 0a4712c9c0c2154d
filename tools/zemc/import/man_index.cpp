// The index topic; see man_index.h.
#include "man_index.h"

#include <algorithm>

#include "core/diagnostic.h"
#include "man_text.h"
#include "query/database.h"
#include "translit.h"

namespace zemc {

namespace {

constexpr std::size_t kWidth = zem::kLineRecLength;
constexpr std::size_t kDescriptionColumn = 22;  // where descriptions start, from 0

}  // namespace

// Fills lines greedily, word by word. Runs of blanks in the description count as one, since empty
// words are skipped.
void index_entry(std::vector<std::string>& out, const std::string& link, const std::string& description) {
  std::string line = " " + link;
  std::string words = description;
  // The name needs two blanks after it before the description column: with its leading space, a
  // link of 19 characters (bars included) makes 20 and still shares the line, while one of 20
  // stands alone.
  if (line.size() + 2 > kDescriptionColumn) {
    out.push_back(line);
    line.clear();
  }
  line.resize(kDescriptionColumn, ' ');
  std::size_t pos = 0;
  bool any = false;
  while (pos < words.size()) {
    auto end = words.find(' ', pos);
    if (end == std::string::npos) end = words.size();
    const auto w = words.substr(pos, end - pos);
    pos = end + 1;
    if (w.empty()) continue;
    // The first word on a line is placed without the width test, so a long word leaves no blank
    // line ahead of it.
    if (any && line.size() + 1 + w.size() > kWidth) {
      out.push_back(line);
      line.assign(kDescriptionColumn, ' ');
      any = false;
    }
    if (any) line += ' ';
    line += w;
    any = true;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  for (auto& l : fit_line(line, kWidth)) out.push_back(std::move(l));
}

// The plan must come from these same pages in this same order, because link_phrase is read by page
// position. Pages must also arrive grouped by rank, since a heading is written at each change of
// rank.
std::vector<std::string> index_lines(const std::vector<ManPage>& pages, const PhrasePlan& plan,
                                     const std::vector<std::string>& sections) {
  std::vector<std::string> out;
  std::string list;
  for (const auto& s : sections) list += (list.empty() ? "" : ", ") + s;
  out.push_back("Manual pages of this machine: " + with_commas(pages.size()) +
                (pages.size() == 1 ? " page" : " pages") + (list.empty() ? "" : " (sections " + list + ")"));
  out.push_back("Choose a page with the arrow keys and press Enter, or ask a question.");
  // Ranks count from 0, so -1 makes the first page open a heading.
  int rank = -1;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto& page = pages[p];
    if (page.rank != rank) {
      rank = page.rank;
      out.emplace_back();
      // With sections 1 and 8, rank 0 gives "Section 1", rank 1 "Section 8", and rank 2 falls past
      // the list to "Other sections".
      out.push_back(static_cast<std::size_t>(rank) < sections.size() ? "Section " + utf8_to_cp437(sections[static_cast<std::size_t>(rank)]).text
                                                                     : std::string("Other sections"));
    }
    const auto& link = plan.link_phrase[p];
    auto shown = link.empty() ? utf8_to_cp437(page.name).text : "|" + link + "|";
    // Bars mark a link, so a bar inside an unlinked name is swapped for kTextBar to keep it plain
    // text.
    if (link.empty()) std::replace(shown.begin(), shown.end(), '|', kTextBar);
    index_entry(out, shown, page.description.empty() ? std::string("(no description)") : page.description);
  }
  return out;
}

}  // namespace zemc
