// See man_topic.h.
#include "man_topic.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "core/run_parallel.h"
#include "dpkg_base.h"
#include "import_info.h"
#include "entry_forms.h"
#include "info_programs.h"
#include "man_prior.h"
#include "man_text.h"
#include "translit.h"
#include "query/database.h"

namespace zemc {

namespace {

// The lines of a page's first paragraph of DESCRIPTION (its lead), as
// [first, end); an empty range where it has none.
std::pair<std::size_t, std::size_t> description_lead(const std::vector<std::string>& lines) {
  std::size_t n = 0;
  while (n < lines.size() && lines[n] != "DESCRIPTION") ++n;
  // Steps past the heading. With no DESCRIPTION line, n is now one more than the number of lines:
  // the loops below test the bound first and do nothing, and the return brings both ends back to
  // the size, an empty range.
  ++n;
  while (n < lines.size() && lines[n].find_first_not_of(' ') == std::string::npos) ++n;
  std::size_t end = n;
  // Ends at a blank line or at one that starts in column 0, such as the next heading. The blank
  // test comes first because front() needs a line that is not empty.
  while (end < lines.size() && lines[end].find_first_not_of(' ') != std::string::npos && lines[end].front() == ' ')
    ++end;
  return {std::min(n, lines.size()), std::min(end, lines.size())};
}

// Pages made into topics by a worker at a time.
constexpr std::size_t kPagesPerRun = 256;

// The sections of commands, whose programs an Info manual may document.
bool command_section(const std::string& section) {
  // Only the first character counts, so a section such as 1ssl is one of commands too.
  return !section.empty() && (section.front() == '1' || section.front() == '6' || section.front() == '8');
}

}  // namespace

std::vector<std::string> page_index_entries(const ManPage& page, const std::vector<InfoManual>& manuals) {
  std::vector<std::string> out;
  if (command_section(page.section))
    for (const auto& e : program_index_entries(page.name, manuals)) out.push_back(utf8_to_cp437(e).text);
  return out;
}

std::vector<std::string> page_manual_text(const ManPage& page, const std::vector<InfoManual>& manuals) {
  std::vector<std::string> out;
  if (command_section(page.section))
    for (const auto& l : program_text(page.name, manuals)) out.push_back(utf8_to_cp437(l).text);
  return out;
}

Topic man_page_topic(ManPage& page, const std::vector<std::string>& phrases, std::uint32_t file,
                     const std::vector<std::string>& index_entries, std::vector<std::string> manual_text) {
  // Cut before the lead is found, so that its range refers to lines the topic keeps.
  cut_lines(page.lines, static_cast<std::size_t>(zem::kMaxRecords));
  // Taken while page.lines still holds the text: the next statement moves it into the topic, and
  // from there on topic.lines is read instead.
  const auto lead = description_lead(page.lines);
  Topic topic = imported_topic(std::move(page.lines), phrases, file);
  topic.title = page.name + "(" + page.section + ")";
  topic.snippet = page.description;
  topic.names = page.names;
  std::string names;
  for (const auto& n : page.names) names += (names.empty() ? "" : ", ") + n;
  // Names a and b with the description "does x" give "a, b - does x".
  topic.head = names + " - " + page.description;
  std::tie(topic.lead_first, topic.lead_end) = lead;
  topic.items = item_lines(topic.lines);
  topic.prior = page.prior;
  topic.index_entries = entries_in_page_forms(index_entries, topic.lines);
  topic.manual_text = std::move(manual_text);
  return topic;
}

// `plan` and `entries` go by position: element p of each belongs to pages[p]. The pages' lines are
// handed to the topics, so a caller cannot count on them afterwards.
std::size_t add_page_topics(std::vector<ManPage>& pages, const PhrasePlan& plan,
                            const std::vector<std::vector<std::string>>& entries,
                            const std::vector<InfoManual>& manuals, HelpSource& source,
                            const std::function<void(ManPage&)>& add_lines) {
  const auto priors = page_priors(pages, base_system_pages());
  std::size_t unknown = 0;
  // Files and topics already in `source` stay, and their counts may differ: with 10 files and 7
  // topics there, pages[2] gets file 12 and topic 9.
  const std::size_t first_file = source.files.size(), first_topic = source.topics.size();
  for (const auto& page : pages) {
    source.files.push_back(page.file.string());
    unknown += page.unknown;
  }
  // Each page's topic is made on the workers, a run of pages at a time.
  source.topics.resize(first_topic + pages.size());
  // The topics were sized beforehand, so each worker fills only its own pages' slots and the
  // vector never grows under another.
  run_chunks(pages.size(), kPagesPerRun, core_count(), [&](std::size_t p) {
    auto& page = pages[p];
    page.prior = priors[p];
    const auto& linked = plan.ref_linked[p];
    // The plan's flags run parallel to page.refs. The reference's address gives its index, which
    // holds only while the callback is passed elements of page.refs itself, not copies.
    link_references(page.lines, page.refs, [&](const Reference& r) {
      return linked[static_cast<std::size_t>(&r - page.refs.data())];
    });
    // After the linking, since the references hold line and column positions that added lines
    // could shift, and before the lines are moved into the topic.
    if (add_lines) add_lines(page);
    source.topics[first_topic + p] =
        man_page_topic(page, plan.page_phrases[p], static_cast<std::uint32_t>(first_file + p), entries[p],
                       page_manual_text(page, manuals));
  });
  return unknown;
}

}  // namespace zemc
