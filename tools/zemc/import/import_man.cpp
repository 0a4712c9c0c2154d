// The import from finding the pages to writing the base; see import_man.h.
// The topics go through the same compiler as help sources, so an imported
// base is laid out exactly as zemc build would lay it out.
#include "import_man.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <thread>

#include "child_process.h"
#include "core/compiler.h"
#include "man_config.h"
#include "man_index.h"
#include "man_pages.h"
#include "man_phrases.h"
#include "man_prior.h"
#include "core/output.h"
#include "query/database.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBuiltinSynonyms =
#include "man_synonyms.inc"
    ;

constexpr std::string_view kBuiltinName = "(built-in synonyms)";

// Names that cannot be phrases told one by one without --verbose.
constexpr std::size_t kNamesShown = 10;

constexpr int kOk = 0;
constexpr int kNothing = 1;
constexpr int kFailed = 2;

// The synonym lists: the built-in one, then the author's, later ones
// overriding earlier ones word by word.
bool read_synonyms(const std::vector<std::string>& files, std::map<std::string, std::string>& out, std::ostream& err,
                   int& status) {
  std::vector<std::string> paths = {std::string(kBuiltinName)};
  paths.insert(paths.end(), files.begin(), files.end());
  const FileReader reader = [](const fs::path& p) -> std::optional<std::string> {
    if (p == fs::path(kBuiltinName)) return std::string(kBuiltinSynonyms);
    return read_file(p);
  };
  const auto parsed = parse_sources(paths, reader);
  bool bad = !parsed.errors.empty();
  for (const auto& d : parsed.errors) {
    err << format_diagnostic(d, "error", parsed.source.files) << "\n";
    if (d.where.line == 0) status = kFailed;  // the file could not be read
  }
  if (!parsed.source.topics.empty() || !parsed.source.words.empty() || parsed.source.defphrase) {
    err << "zemc: a synonym file holds only @synonym lines (and @# comments)\n";
    bad = true;
  }
  if (bad) {
    if (status != kFailed) status = kNothing;
    return false;
  }
  for (const auto& s : parsed.source.synonyms) out[s.word.text] = s.replacement.text;
  return true;
}

Phrase make_phrase(const std::string& text, std::uint32_t file) {
  Phrase p;
  p.text = text;
  p.words = static_cast<int>(std::count(text.begin(), text.end(), ' ')) + 1;
  p.where = {file, 0, 0};
  return p;
}

Topic make_topic(std::vector<std::string> lines, const std::vector<std::string>& phrases, std::uint32_t file) {
  Topic t;
  t.where = {file, 0, 0};
  cut_lines(lines, static_cast<std::size_t>(zem::kMaxRecords));
  for (std::size_t n = 0; n < lines.size(); ++n) t.line_where.push_back({file, static_cast<std::uint32_t>(n + 1), 1});
  t.lines = std::move(lines);
  for (const auto& p : phrases) t.phrases.push_back(make_phrase(p, file));
  return t;
}

}  // namespace

std::string_view builtin_man_synonyms() { return kBuiltinSynonyms; }

int import_man(const ImportOptions& options, std::ostream& err, const ImportProgress& progress) {
  if (auto why = check_output_name(options.output); !why.empty()) {
    err << "zemc: " << why << "\n";
    return kFailed;
  }
  int status = kOk;
  std::map<std::string, std::string> synonyms;
  if (!read_synonyms(options.synonym_files, synonyms, err, status)) return status;
  if (!find_program("groff")) {
    err << "zemc: import-man needs the formatter groff (Debian: groff-base), which is not on PATH\n";
    return kFailed;
  }

  const auto found = find_man_pages(options.find);
  if (!found.error.empty()) {
    err << "zemc: " << found.error << "\n";
    return kFailed;
  }
  for (const auto& w : found.warnings) err << "zemc: warning: " << w << "\n";

  const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  auto collected = collect_pages(found.files, jobs, progress);
  for (const auto& w : collected.warnings) err << "zemc: warning: " << w << "\n";
  auto& pages = collected.pages;
  if (pages.empty()) {
    err << "zemc: no manual page could be imported; nothing written\n";
    return kNothing;
  }
  const auto priors = page_priors(pages);
  for (std::size_t i = 0; i < pages.size(); ++i) pages[i].prior = priors[i];

  const auto plan = plan_phrases(pages, synonyms);
  for (const auto& w : plan.warnings) err << "zemc: warning: " << w << "\n";
  const auto shown = options.verbose ? plan.name_warnings.size() : std::min(plan.name_warnings.size(), kNamesShown);
  for (std::size_t i = 0; i < shown; ++i) err << "zemc: warning: " << plan.name_warnings[i] << "\n";
  if (shown < plan.name_warnings.size())
    err << "zemc: warning: ... and " << with_commas(plan.name_warnings.size() - shown)
        << " more names that cannot be phrases (--verbose lists them)\n";
  if (options.verbose)
    for (const auto& n : plan.notes) err << "zemc: " << n << "\n";

  // The index first, then the pages in order; Location::file names the page.
  HelpSource source;
  source.files.push_back("(index)");
  source.topics.push_back(make_topic(index_lines(pages, plan, options.find.sections), plan.index_phrases, 0));
  std::size_t unknown = 0;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    auto& page = pages[p];
    const auto& linked = plan.ref_linked[p];
    link_references(page.lines, page.refs, [&](const Reference& r) {
      return linked[static_cast<std::size_t>(&r - page.refs.data())];
    });
    source.files.push_back(page.file.string());
    source.topics.push_back(
        make_topic(std::move(page.lines), plan.page_phrases[p], static_cast<std::uint32_t>(source.files.size() - 1)));
    unknown += page.unknown;
    if (options.verbose && page.unknown)
      err << "zemc: " << page.name << "(" << page.section << "): " << page.unknown
          << " characters with no code page 437 form shown as ?\n";
  }
  for (const auto& [word, repl] : plan.synonyms)
    source.synonyms.push_back({Word{word, {0, 0, 0}}, Word{repl, {0, 0, 0}}});
  if (!plan.index_phrases.empty() && plan.index_phrases.front() == kIndexPhrases.front())
    source.defphrase = make_phrase(kIndexPhrases.front(), 0);

  const auto compiled = compile(source);
  for (const auto& d : compiled.errors) err << format_diagnostic(d, "error", source.files) << "\n";
  if (!compiled.errors.empty()) {
    err << "zemc: the imported base would be broken; nothing written\n";
    return kFailed;
  }
  for (const auto& d : compiled.warnings) err << format_diagnostic(d, "warning", source.files) << "\n";
  if (auto why = install_database(compiled.content, options.output); !why.empty()) {
    err << "zemc: " << why << "\n";
    return kFailed;
  }

  const auto dir = fs::path(options.output).parent_path();
  const auto base = fs::path(options.output).filename().string();
  bool kept = false;
  if (auto why = write_man_base_config(dir.empty() ? fs::path(".") : dir, base, kept); !why.empty()) {
    err << "zemc: " << why << "\n";
    return kFailed;
  }
  if (kept)
    err << "zemc: warning: " << ((dir.empty() ? fs::path(".") : dir) / "ZEM.CFG").string() << " is not one import-man wrote: kept as it is (set DB=" << base << " in it to open this base)\n";

  std::size_t phrases = plan.owner.size();
  err << "zemc: " << options.output << ": " << pages.size() << (pages.size() == 1 ? " page, " : " pages, ") << phrases
      << " phrases, " << plan.synonyms.size() << " synonyms";
  if (unknown) err << "; " << unknown << " characters with no code page 437 form shown as ?";
  err << "\n";
  return kOk;
}

}  // namespace zemc
