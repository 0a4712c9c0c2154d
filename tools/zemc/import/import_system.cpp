// The import of the whole machine; see import_system.h. The manual pages'
// plan comes first, exactly as import-man makes it; the Info plan then
// claims what is left through the same phrase book.
#include "import_system.h"
#include "exit_status.h"

#include <cstdlib>
#include <iostream>
#include <map>

#include "child_process.h"
#include "core/output.h"
#include "core/thesaurus.h"
#include "man_tasks.h"
#include "core/stage_times.h"
#include "import_info.h"
#include "import_state.h"
#include "info_plan.h"
#include "info_programs.h"
#include "man_config.h"
#include "man_index.h"
#include "core/run_parallel.h"
#include "man_pages.h"
#include "man_phrases.h"
#include "man_topic.h"
#include "platform/command_line.h"
#include "progress_line.h"
#include "query/database.h"
#include "render_cache.h"
#include "translit.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

// Used twice: to choose the pages to find and to lay out the index, so both cover the same
// sections.
const std::vector<std::string> kSections = {"1", "5", "7", "8"};
const std::string kInfoIndexPhrase = "INFO MANUAL";
// In the cache directory, beside the renderings.
constexpr std::string_view kRecordName = "last-import";

// The link to the Info node of the program a page documents.
std::optional<std::string> info_link(const ManPage& page, const std::vector<InfoManual>& manuals,
                                     const InfoPlan& plan) {
  // A program whose node is "Top" takes the link of the manual's top; another node is looked up
  // with an empty manual name, from within its own manual. The result is empty when no manual
  // documents the program or the target has no link.
  const auto at = program_node(page.name, manuals);
  if (!at) return std::nullopt;
  if (at->node == "Top") return plan.top_link(at->manual);
  return plan.link(at->manual, {"", at->node});
}

// Writes the user's ZEM.CFG naming the base, where there is none.
void write_config(const SystemImportOptions& options, std::ostream& err) {
  // A failure here is only a warning and leaves the exit status alone, as the base itself is
  // already in place. The path is made absolute so that the configuration does not depend on the
  // directory zemc was run in.
  if (options.config.empty()) return;
  std::error_code ec;
  const auto base = fs::absolute(options.output, ec);
  if (auto why = write_user_config(options.config, base.string()); !why.empty())
    err << "zemc: warning: " << why << "\n";
}

// What the base depends on beyond the files found.
std::string options_text(const SystemImportOptions& options) {
  // This text is compared as a whole with the last run's, so the same relative name used from
  // another directory, or the same patterns in another order, counts as a change. The number of
  // jobs is left out, so another -j alone does not cause a new import.
  std::error_code ec;
  std::string text = fs::absolute(options.output, ec).string();
  for (const auto& e : options.excludes) text += " --exclude=" + e;
  return text;
}

int bad_usage(const std::string& why) {
  std::cerr << "zemc: " << why << "\nTry 'zemc --help' for more information.\n";
  return kFailed;
}

}  // namespace

// Cheap checks come first, then the search for files, the comparison with the last run, the
// reading of pages and manuals, the phrase plans, the topics and the writing. The record is
// dropped before the reading and kept again only at the end, so every failing return in between
// leaves none and the next run imports again.
int import_system(const SystemImportOptions& options, std::ostream& err,
                  const std::function<void(std::size_t, std::size_t)>& progress) {
  StageTimes times;
  if (auto why = check_output_name(options.output); !why.empty()) {
    err << "zemc: " << why << "\n";
    return kFailed;
  }
  if (!find_program("groff")) {
    err << "zemc: import-system needs the formatter groff (Debian: groff-base), which is not on PATH\n";
    return kFailed;
  }
  ManFindOptions find;
  find.sections = kSections;
  find.sections_given = true;
  find.excludes = options.excludes;
  const auto found = find_man_pages(find);
  if (!found.error.empty()) {
    err << "zemc: " << found.error << "\n";
    return kFailed;
  }
  const auto infos = find_info_manuals(info_directories(std::getenv("INFOPATH")));

  times.end("find");
  std::optional<RenderCache> cache;
  std::optional<ImportRecord> record;
  std::string inputs;
  // With no cache directory there is neither a cache nor a record, and each run does the whole
  // import.
  if (!options.cache_dir.empty()) {
    cache.emplace(options.cache_dir, program_stamp());
    record.emplace(fs::path(options.cache_dir) / kRecordName, options.output);
    // The inputs are described before any page is formatted. A page file that changes during the
    // run therefore differs from the record kept at the end, and the next run sees it.
    inputs = describe_inputs(found.files, infos.manuals, options_text(options));
    if (record->unchanged(inputs)) {
      // Done here too, since the configuration may be missing or newly asked for even when the
      // base needs nothing.
      write_config(options, err);
      err << "zemc: " << options.output << ": nothing changed since the last import (0 formatted): the base is kept as it is\n";
      return kOk;
    }
    record->forget();
  }
  times.end("record");
  const int jobs = options.jobs > 0 ? options.jobs : core_count();
  const auto manual_count = infos.manuals.size();
  std::size_t page_total = found.files.size();
  auto collected = collect_pages(
      found.files, jobs,
      [&](std::size_t done, std::size_t total) {
        page_total = total;
        // The last page report is held back, as the manuals are still to come. With 100 pages and
        // 5 manuals the pages report at most 99 of 105, the manuals go on from 100, and the call
        // after them gives 105 of 105.
        if (progress && done < total) progress(done, total + manual_count);
      },
      cache ? &*cache : nullptr);
  for (const auto& w : collected.warnings) err << "zemc: warning: " << w << "\n";
  times.end("pages");
  const auto manuals = load_info_manuals(infos.manuals, err, [&](std::size_t k) {
    if (progress) progress(page_total + k, page_total + manual_count);
  });
  if (progress) progress(page_total + manual_count, page_total + manual_count);
  times.end("info manuals");
  auto& pages = collected.pages;
  // Either kind alone is enough for a base; only when both are empty is nothing written.
  if (pages.empty() && manuals.empty()) {
    err << "zemc: no manual page or Info manual could be imported; nothing written\n";
    return kNothing;
  }
  // Phrases: the pages' plan, then the manuals' through the same book.
  // Topic 0 is the index, 1.. the pages, then the nodes.
  const auto synonyms = builtin_synonym_map();
  // A page's tasks are phrases of it, as in import-man; its Info index
  // entries lead to the Info nodes themselves.
  std::vector<std::vector<std::string>> own_tasks;
  {
    std::vector<std::string> names;
    std::vector<Diagnostic> errors;  // the built-in tasks have none: a test holds it so
    std::vector<Task> tasks;
    read_tasks({}, names, tasks, errors);
    own_tasks = page_tasks(pages, tasks);
  }
  const auto plan = plan_phrases(pages, synonyms, own_tasks);
  for (const auto& w : plan.warnings) err << "zemc: warning: " << w << "\n";
  PhraseBook book;
  // The plan counts pages from 0 while topic 0 is the index, so page 0 becomes owner 1. The pages'
  // phrases must be in the book before the InfoPlan below claims from it, or a manual could take a
  // phrase that a page already has.
  for (const auto& [phrase, owner] : plan.owner) book.preload(phrase, owner == kIndexTopic ? 0 : owner + 1);
  for (const auto& [word, repl] : plan.synonyms) book.preload_synonym(word);
  std::vector<std::string> index_phrases = plan.index_phrases;
  // The phrase is added to the index only if no page holds it already.
  if (book.claim(kInfoIndexPhrase, 0)) index_phrases.push_back(kInfoIndexPhrase);
  // Node owners follow the pages: with 100 pages these are 1 to 100 and the first node is 101. The
  // topics below must be pushed in this same order, index, pages, then nodes by manual, for the
  // numbers to match.
  const InfoPlan info(manuals, book, static_cast<int>(pages.size()) + 1, synonyms);
  times.end("phrase plans");

  HelpSource source;
  source.files.push_back("(index)");
  // The manuals first: a machine's pages may fill more lines than a topic
  // holds, and the list is cut at its end.
  auto index = index_lines(pages, plan, kSections);
  if (!manuals.empty()) {
    std::vector<std::string> info_lines = {"", "Info manuals"};
    for (auto& l : info_index_lines(manuals, info)) info_lines.push_back(std::move(l));
    // The manuals go in after the index's first two lines, or at its end when it is shorter than
    // that.
    index.insert(index.begin() + std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(index.size())),
                 info_lines.begin(), info_lines.end());
  }
  // The cut comes after the insertion, so that the manuals' lines count towards the limit too.
  cut_lines(index, static_cast<std::size_t>(zem::kMaxRecords));
  source.topics.push_back(imported_topic(std::move(index), index_phrases, 0));
  std::vector<std::vector<std::string>> entries;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    entries.push_back(page_index_entries(pages[p], manuals));
    // The tasks are moved out here, which is possible only because plan_phrases has already used
    // them.
    for (auto& t : own_tasks[p]) entries.back().push_back(std::move(t));
  }
  std::size_t unknown = add_page_topics(pages, plan, entries, manuals, source, [&](ManPage& page) {
    // The link goes in below the page's first line; a page with no lines is skipped, as there is
    // no position after its first line.
    if (const auto l = info_link(page, manuals, info); l && !page.lines.empty())
      page.lines.insert(page.lines.begin() + 1, {"", "The Info manual tells more: |" + *l + "|"});
  });
  std::size_t nodes = 0;
  for (std::size_t m = 0; m < manuals.size(); ++m) {
    // File 0 is the index, and each manual gets an entry here even if it has no nodes. It is named
    // by the first file it was read from, or by its own name when no file is recorded.
    source.files.push_back(manuals[m].stamps.empty() ? manuals[m].name : manuals[m].stamps.front().path.string());
    const auto file = static_cast<std::uint32_t>(source.files.size() - 1);
    for (std::size_t n = 0; n < manuals[m].nodes.size(); ++n, ++nodes)
      source.topics.push_back(imported_topic(info.topic_lines(m, n, unknown), info.phrases(m, n), file));
  }
  {
    std::vector<std::string> names;
    std::vector<Diagnostic> errors;  // the built-in thesaurus has none: a test holds it so
    read_thesauri(true, {}, names, source.thesaurus, errors);
  }
  for (const auto& list : {plan.synonyms, info.synonyms()})
    for (const auto& [word, repl] : list) source.synonyms.push_back({Word{word, {0, 0, 0}}, Word{repl, {0, 0, 0}}});
  // The index's own phrases come first in the list, so "INFO MANUAL" becomes the default only when
  // the page plan gave the index none.
  if (!index_phrases.empty()) source.defphrase = Phrase{index_phrases.front(), 2, {0, 0, 0}};
  if (book.dropped_full())
    err << "zemc: warning: " << book.dropped_full() << " phrases of Info manuals left out: the base is full\n";

  times.end("topics");
  // On failure the cache is not pruned and no record is kept, so the renderings made in this run
  // stay for the next one.
  if (const int status = write_imported_base(std::move(source), options.output, err, false); status != kOk) return status;
  times.end("base written");
  if (cache) cache->prune();
  if (record) {
    std::vector<FileStamp> read;
    for (const auto& m : manuals) read.insert(read.end(), m.stamps.begin(), m.stamps.end());
    // The record takes the stamps of the base's files as they are on disk now, so this must follow
    // the writing of the base. The manuals' stamps add the split parts, which the inputs do not
    // name.
    record->keep(inputs, read);
  }
  times.end("cache pruned, record kept");
  write_config(options, err);
  err << "zemc: " << options.output << ": " << pages.size() << " pages (" << collected.formatted << " formatted), "
      << manuals.size() << " Info manuals (" << nodes << " nodes)";
  if (unknown) err << "; " << unknown << " characters with no code page 437 form shown as ?";
  err << "\n";
  return kOk;
}

int import_system_command(int argc, char** argv, void (*usage)(std::ostream&)) {
  using Value = zem::OptionSpec::Value;
  enum : int { kCache = 1000, kConfig, kExclude, kHelp };
  static constexpr zem::OptionSpec kOptions[] = {
      {'o', "output", 'o', Value::kRequired, "a name"},
      {kCache, "cache", 0, Value::kRequired, "a directory"},
      {kConfig, "config", 0, Value::kRequired, "a file"},
      {kExclude, "exclude", 0, Value::kRequired, "a pattern"},
      {'j', "jobs", 'j', Value::kRequired, "a number"},
      {kHelp, "help"},
  };
  const auto line = zem::read_command_line(argc, argv, kOptions, 2);
  if (!line.error.empty()) return bad_usage(line.error);
  if (!line.operands.empty()) return bad_usage("import-system takes no pages or manuals: it imports them all");
  SystemImportOptions options;
  for (const auto& o : line.options) {
    // Options act in the order given: "--help -j 0" shows the usage, while "-j 0 --help" stops at
    // the bad number. A repeated -o, --cache, --config or -j replaces the earlier value, and
    // --exclude adds to the list.
    switch (o.id) {
      case kHelp:
        usage(std::cout);
        return kOk;
      case 'o':
        options.output = o.value;
        break;
      case kCache:
        options.cache_dir = o.value;
        break;
      case kConfig:
        options.config = o.value;
        break;
      case kExclude:
        options.excludes.push_back(o.value);
        break;
      case 'j': {
        char* end = nullptr;
        const long n = std::strtol(o.value.c_str(), &end, 10);
        // The whole value must be a number: "" and "8x" are refused, and so is one too large for
        // long, which strtol turns into LONG_MAX.
        if (o.value.empty() || *end || n < 1 || n > 256)
          return bad_usage("--jobs takes a number from 1 to 256, not " + o.value);
        options.jobs = static_cast<int>(n);
        break;
      }
    }
  }
  if (options.output.empty()) return bad_usage("import-system needs -o NAME");
  ProgressLine line_shown("pages and manuals");
  return import_system(options, std::cerr, [&](std::size_t done, std::size_t total) { line_shown(done, total); });
}

}  // namespace zemc
