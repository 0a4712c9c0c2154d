// The thesaurus source; see thesaurus.h. A line's words are taken as a
// question would meet them: a side that holds no word the word rules keep
// (only common words such as "my" or "in") could never apply, and is left
// out.
#include "thesaurus.h"

#include "list_file.h"
#include "query/word_rules.h"
#include "utf8_line.h"

namespace zemc {

namespace {

constexpr std::string_view kBuiltinThesaurus =
#include "thesaurus.inc"
    ;

bool has_term(const std::string& cp437) { return !zem::WordRules().terms(cp437).empty(); }

}  // namespace

std::string_view builtin_thesaurus() { return kBuiltinThesaurus; }

void parse_thesaurus(std::string_view utf8, std::uint32_t file, std::vector<ThesaurusEntry>& out,
                     std::vector<Diagnostic>& errors) {
  each_entry_line(utf8, [&](std::uint32_t number, std::string_view line) {
    const Location at{file, number, 1};
    const auto bad = [&](std::string why) { errors.push_back({at, std::move(why)}); };
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      bad("an entry is: everyday words = unix word, unix words, ...");
      return;
    }
    std::string converted;
    if (const auto e = to_cp437(line, 1, converted)) {
      errors.push_back({{file, number, e->column}, e->reason});
      return;
    }
    const std::string_view text = converted;
    const auto split = text.find('=');
    ThesaurusEntry e;
    e.where = at;
    e.words = trim(text.substr(0, split));
    if (e.words.empty()) {
      bad("nothing before the =");
      return;
    }
    std::string_view rest = text.substr(split + 1);
    bool ok = true;
    for (;;) {
      const auto comma = rest.find(',');
      std::string item = trim(rest.substr(0, comma));
      if (item.empty()) {
        bad("an empty item after the =");
        ok = false;
        break;
      }
      // An item of common words alone (in, my) finds nothing: left out.
      if (has_term(item)) e.means.push_back(std::move(item));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    // Common words alone are never a question's terms: such an entry
    // never applies, and is left out.
    if (ok && has_term(e.words) && !e.means.empty()) out.push_back(std::move(e));
  });
}

void read_thesauri(bool builtin, const std::vector<std::string>& paths, std::vector<std::string>& files,
                   std::vector<ThesaurusEntry>& out, std::vector<Diagnostic>& errors) {
  if (builtin) {
    files.emplace_back(kBuiltinThesaurusName);
    parse_thesaurus(kBuiltinThesaurus, static_cast<std::uint32_t>(files.size() - 1), out, errors);
  }
  read_list_files(paths, files, errors,
                  [&](std::string_view text, std::uint32_t n) { parse_thesaurus(text, n, out, errors); });
}

}  // namespace zemc
