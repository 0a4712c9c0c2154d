// The import from finding the pages to writing the base; see import_man.h.
// The topics go through the same compiler as help sources, so an imported
// base is laid out exactly as zemc build would lay it out.
#include "import_man.h"
#include "exit_status.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>

#include "child_process.h"
#include "core/compiler.h"
#include "import_info.h"
#include "info_manuals.h"
#include "man_config.h"
#include "man_index.h"
#include "core/run_parallel.h"
#include "man_pages.h"
#include "man_phrases.h"
#include "man_tasks.h"
#include "man_text.h"
#include "man_topic.h"
#include "core/output.h"
#include "core/list_file.h"
#include "core/thesaurus.h"
#include "query/database.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

// The preprocessor pastes the .inc file in as the initializer, so it must hold string literals and
// no semicolon of its own.
constexpr std::string_view kBuiltinSynonyms =
#include "man_synonyms.inc"
    ;

// Stands where a path is expected: read_synonyms puts it in the list of paths and its reader
// recognizes it there, so both must use this constant.
constexpr std::string_view kBuiltinName = "(built-in synonyms)";

// Names that cannot be phrases told one by one without --verbose.
constexpr std::size_t kNamesShown = 10;


// The synonym lists: the built-in one, then the author's, later ones
// overriding earlier ones word by word.
bool read_synonyms(const std::vector<std::string>& files, std::map<std::string, std::string>& out, std::ostream& err,
                   int& status) {
  // The built-in list goes first because the map filled at the end keeps the last replacement for
  // a word; that is what lets an author's file override it.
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
  // The parser accepts whole help sources, so a file with topics or other directives may parse
  // without error and has to be refused here.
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

// Whether a --synonyms file is in thesaurus form (everyday = unix, ...)
// rather than zem-source @synonym lines: its first line that is neither
// blank nor a comment tells. An unreadable file goes with the synonyms,
// which say so.
bool is_thesaurus(const std::string& path) {
  const auto text = read_file(path);
  if (!text) return false;
  // `pos` is moved past the line before its content is looked at, so the `continue` for blank and
  // comment lines cannot loop forever. A last line without a newline ends at the end of the text.
  for (std::size_t pos = 0; pos < text->size();) {
    auto end = text->find('\n', pos);
    if (end == std::string::npos) end = text->size();
    const std::string_view line = std::string_view(*text).substr(pos, end - pos);
    pos = end + 1;
    const auto first = line.find_first_not_of(" \t\r");
    // The form is not known yet, so the comments of both are skipped: `#` and `@#`. Counting \r as
    // blank also passes over empty lines with DOS line ends.
    if (first == std::string_view::npos || line[first] == '#' || line.substr(first).starts_with("@#")) continue;
    // "@synonym ..." gives false and "copy = cp" gives true.
    return line[first] != '@';
  }
  // An empty file, or one of comments alone, is treated as a synonym file.
  return false;
}

// The Info manuals installed here, for their index entries. This import
// does not show them: what could not be read of one is told only when
// asked to be verbose.
std::vector<InfoManual> info_manuals(std::ostream& err, bool verbose) {
  // A stream without a buffer discards whatever is written to it, so load_info_manuals needs no
  // switch for silence.
  std::ostream quiet(nullptr);
  return load_info_manuals(find_info_manuals(info_directories(std::getenv("INFOPATH"))).manuals,
                           verbose ? err : quiet, {});
}

Phrase make_phrase(const std::string& text, std::uint32_t file) {
  Phrase p;
  p.text = text;
  p.words = static_cast<int>(std::count(text.begin(), text.end(), ' ')) + 1;
  p.where = {file, 0, 0};
  return p;
}

}  // namespace

std::string_view builtin_man_synonyms() { return kBuiltinSynonyms; }

// Reads and checks the author's lists first, then finds and formats the pages, plans the phrases,
// builds one source and compiles and installs it. Bad input ends the run before the costly work on
// pages starts. Errors in the lists' content give kNothing, failures give kFailed.
int import_man(const ImportOptions& options, std::ostream& err, const ImportProgress& progress) {
  if (auto why = check_output_name(options.output); !why.empty()) {
    err << "zemc: " << why << "\n";
    return kFailed;
  }
  int status = kOk;
  std::vector<std::string> synonym_files, thesaurus_files;
  // Each file goes to one of the two lists and keeps its order there, which matters since later
  // synonyms override earlier ones.
  for (const auto& f : options.synonym_files) (is_thesaurus(f) ? thesaurus_files : synonym_files).push_back(f);
  std::map<std::string, std::string> synonyms;
  if (!read_synonyms(synonym_files, synonyms, err, status)) return status;
  std::vector<std::string> thesaurus_names;
  std::vector<Diagnostic> thesaurus_errors;
  std::vector<ThesaurusEntry> thesaurus;
  read_thesauri(true, thesaurus_files, thesaurus_names, thesaurus, thesaurus_errors);
  for (const auto& d : thesaurus_errors) err << format_diagnostic(d, "error", thesaurus_names) << "\n";
  // is_thesaurus sends unreadable files to the synonyms, whose reader has already reported them,
  // so what is left here is normally a faulty line. Task files have no such step before them and
  // are checked for unreadable ones below.
  if (!thesaurus_errors.empty()) return kNothing;
  std::vector<std::string> task_names;
  std::vector<Diagnostic> task_errors;
  std::vector<Task> tasks;
  read_tasks(options.task_files, task_names, tasks, task_errors);
  for (const auto& d : task_errors) err << format_diagnostic(d, "error", task_names) << "\n";
  if (!task_errors.empty())
    return any_unreadable(task_errors) ? kFailed : kNothing;
  // Asked before any page is looked for, so a missing formatter gives one message.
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

  // Zero or a negative number of jobs means the machine's core count.
  const int jobs = options.jobs > 0 ? options.jobs : core_count();
  auto collected = collect_pages(found.files, jobs, progress);
  for (const auto& w : collected.warnings) err << "zemc: warning: " << w << "\n";
  // A reference into `collected`, which must therefore stay alive and unmoved until the end.
  auto& pages = collected.pages;
  if (pages.empty()) {
    err << "zemc: no manual page could be imported; nothing written\n";
    return kNothing;
  }
  // entries[i] belongs to pages[i], so the pages must not be reordered or removed from here on. It
  // is sized even without Info manuals, because the tasks are added to it as well.
  std::vector<std::vector<std::string>> entries(pages.size());
  std::vector<InfoManual> manuals;
  if (options.info) {
    manuals = info_manuals(err, options.verbose);
    for (std::size_t i = 0; i < pages.size(); ++i) entries[i] = page_index_entries(pages[i], manuals);
  }
  // A page's tasks are index entries of its own, written by hand.
  auto own = page_tasks(pages, tasks);
  for (std::size_t i = 0; i < pages.size(); ++i)
    for (auto& t : own[i]) entries[i].push_back(std::move(t));

  // Planned only once the entries from both Info and the tasks are in, as phrases are drawn up
  // with all of them in view.
  const auto plan = plan_phrases(pages, synonyms, entries);
  for (const auto& w : plan.warnings) err << "zemc: warning: " << w << "\n";
  // With 25 such names and no --verbose, 10 are told and the line below speaks of 15 more.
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
  auto index = index_lines(pages, plan, options.find.sections);
  // The index grows with the number of pages, so it is cut to what a base's record limit allows
  // before it becomes a topic.
  cut_lines(index, static_cast<std::size_t>(zem::kMaxRecords));
  source.topics.push_back(imported_topic(std::move(index), plan.index_phrases, 0));
  const std::size_t unknown = add_page_topics(pages, plan, entries, manuals, source);
  if (options.verbose)
    for (const auto& page : pages)
      if (page.unknown)
        err << "zemc: " << page.name << "(" << page.section << "): " << page.unknown
            << " characters with no code page 437 form shown as ?\n";
  source.thesaurus = std::move(thesaurus);
  for (const auto& [word, repl] : plan.synonyms)
    source.synonyms.push_back({Word{word, {0, 0, 0}}, Word{repl, {0, 0, 0}}});
  // The plan may leave the index without its first phrase; a default phrase is then not set, since
  // it would not lead to the index.
  if (!plan.index_phrases.empty() && plan.index_phrases.front() == kIndexPhrases.front())
    source.defphrase = make_phrase(kIndexPhrases.front(), 0);

  // Copied before the source is moved into the compiler, as the messages below name files by
  // number.
  const auto files = source.files;
  const auto compiled = compile(std::move(source));
  for (const auto& d : compiled.errors) err << format_diagnostic(d, "error", files) << "\n";
  if (!compiled.errors.empty()) {
    err << "zemc: the imported base would be broken; nothing written\n";
    return kFailed;
  }
  // Shown without --verbose too, unlike in write_imported_base.
  for (const auto& d : compiled.warnings) err << format_diagnostic(d, "warning", files) << "\n";
  if (auto why = install_database(compiled.content, compiled.keys, options.output); !why.empty()) {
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
  // A configuration kept as it was is no failure: the base is in place, and the import still ends
  // with kOk.
  if (kept)
    err << "zemc: warning: " << ((dir.empty() ? fs::path(".") : dir) / "ZEM.CFG").string() << " is not one import-man wrote: kept as it is (set DB=" << base << " in it to open this base)\n";

  // Taken from the plan, because the source was given away to the compiler.
  std::size_t phrases = plan.owner.size();
  err << "zemc: " << options.output << ": " << pages.size() << (pages.size() == 1 ? " page, " : " pages, ") << phrases
      << " phrases, " << plan.synonyms.size() << " synonyms";
  if (unknown) err << "; " << unknown << " characters with no code page 437 form shown as ?";
  err << "\n";
  return kOk;
}

}  // namespace zemc
