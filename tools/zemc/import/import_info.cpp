// The import of Info manuals; see import_info.h. The topics go through the
// same compiler as help sources.
#include "import_info.h"
#include "exit_status.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include "core/compiler.h"
#include "core/diagnostic.h"
#include "import_man.h"
#include "info_plan.h"
#include "man_config.h"
#include "core/output.h"
#include "core/stage_times.h"
#include "platform/command_line.h"
#include "query/database.h"

namespace zemc {

namespace fs = std::filesystem;

namespace {

// The three names the index topic answers to. The first is also made the default phrase in
// import_info, with its word count written there by hand, so a change of it must be carried over.
const std::vector<std::string> kInfoIndexPhrases = {"INFO MANUAL", "INDEX", "CONTENTS"};

}  // namespace

Topic imported_topic(std::vector<std::string> lines, const std::vector<std::string>& phrases, std::uint32_t file) {
  Topic t;
  t.where = {file, 0, 0};
  for (std::size_t n = 0; n < lines.size(); ++n) t.line_where.push_back({file, static_cast<std::uint32_t>(n + 1), 1});
  // Moved only after the loop above has taken the line count; a moved-from vector has no size to
  // rely on.
  t.lines = std::move(lines);
  // Words are counted as spaces plus one: "INFO MANUAL" has one space and gives 2. A phrase must
  // therefore have single spaces and none at its ends.
  for (const auto& p : phrases)
    t.phrases.push_back({p, static_cast<int>(std::count(p.begin(), p.end(), ' ')) + 1, {file, 0, 0}});
  return t;
}

namespace {

int bad_usage(const std::string& why) {
  std::cerr << "zemc: " << why << "\nTry 'zemc --help' for more information.\n";
  return kFailed;
}

}  // namespace

// Runs the built-in text through the ordinary source parser. The reader ignores the path it is
// given, so the name serves only as a label and no file is opened. A word listed twice keeps its
// last replacement.
std::map<std::string, std::string> builtin_synonym_map() {
  const std::string name = "(built-in synonyms)";
  const std::vector<std::string> paths = {name};
  const auto parsed =
      parse_sources(paths, [](const fs::path&) { return std::optional<std::string>(builtin_man_synonyms()); });
  std::map<std::string, std::string> out;
  for (const auto& s : parsed.source.synonyms) out[s.word.text] = s.replacement.text;
  return out;
}

// A manual that cannot be used is told on err and passed over, so the result may be shorter than
// `files` and its positions need not match. each(k) is called with the position in `files`, from
// 0, just before that manual is read, and so also for those then skipped.
std::vector<InfoManual> load_info_manuals(const std::vector<InfoManualFile>& files, std::ostream& err,
                                          const std::function<void(std::size_t)>& each) {
  std::vector<InfoManual> out;
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (each) each(k);
    const auto& f = files[k];
    auto m = read_info_manual(f);
    for (const auto& w : m.warnings) err << "zemc: warning: " << w << "\n";
    if (!m.error.empty()) {
      err << "zemc: warning: " << f.name << " skipped: " << m.error << "\n";
      continue;
    }
    // Dropping these means that each manual returned has at least one node.
    if (m.nodes.empty()) {
      err << "zemc: warning: " << f.name << " skipped: it has no node\n";
      continue;
    }
    out.push_back(std::move(m));
  }
  return out;
}

// Takes the source by value and uses it up. The order is lock, compile, install, then
// configuration; the first step that fails ends the work with kFailed and its reason on err.
int write_imported_base(HelpSource source, const std::string& output, std::ostream& err, bool verbose) {
  // Declared first, so it is destroyed last and stays in scope until the configuration is written
  // too.
  const BuildLock lock(output);
  if (!lock.error().empty()) {
    err << "zemc: " << lock.error() << "\n";
    return kFailed;
  }
  StageTimes times;
  // Copied because the source is moved into compile() below, while the diagnostics still need the
  // file names.
  const auto files = source.files;
  // The files that need no text index go to the disk while it is made.
  BaseInstall install(output);
  std::string unwritten;
  // The callback cannot stop the compiler, so a failed write is only noted in `unwritten` and
  // looked at once compile() has returned and its errors are dealt with.
  const auto compiled =
      compile(std::move(source), [&](const zem::DatabaseContent& content, const zem::Database& keys) {
        unwritten = install.write_all_but_index(content, keys);
      });
  times.end(" compiled");
  for (const auto& d : compiled.errors) err << format_diagnostic(d, "error", files) << "\n";
  if (!compiled.errors.empty()) {
    err << "zemc: the imported base would be broken; nothing written\n";
    return kFailed;
  }
  if (verbose)
    for (const auto& d : compiled.warnings) err << format_diagnostic(d, "warning", files) << "\n";
  // The installation is finished only when the earlier files were written; otherwise the first
  // failure's reason is kept and reported.
  if (unwritten.empty()) unwritten = install.finish(compiled.content);
  if (!unwritten.empty()) {
    err << "zemc: " << unwritten << "\n";
    return kFailed;
  }
  times.end(" installed");
  // For "/srv/help/info" the directory is "/srv/help" and the base "info". A bare "info" has an
  // empty parent path, which is replaced by "." below.
  const auto dir = fs::path(output).parent_path();
  bool kept = false;
  if (auto why = write_man_base_config(dir.empty() ? fs::path(".") : dir, fs::path(output).filename().string(),
                                       kept);
      !why.empty()) {
    err << "zemc: " << why << "\n";
    return kFailed;
  }
  return kOk;
}

int import_info(const InfoImportOptions& options, std::ostream& err) {
  if (auto why = check_output_name(options.output); !why.empty()) {
    err << "zemc: " << why << "\n";
    return kFailed;
  }
  const auto found = find_info_manuals(info_directories(std::getenv("INFOPATH")), options.manuals);
  for (const auto& w : found.warnings) err << "zemc: warning: " << w << "\n";
  const auto manuals = load_info_manuals(found.manuals, err);
  if (manuals.empty()) {
    err << "zemc: no Info manual could be imported; nothing written\n";
    return kNothing;
  }

  // The index phrases are claimed for topic 0 before the plan hands out phrases to the nodes. The
  // index is the first topic pushed, so the nodes start at topic 1, the number given to the plan.
  PhraseBook book;
  for (const auto& p : kInfoIndexPhrases) book.claim(p, 0);
  const InfoPlan plan(manuals, book, 1, builtin_synonym_map());

  HelpSource source;
  // File 0 is the index; each manual then adds one file, so the first manual is file 1 and all its
  // nodes carry that number.
  source.files.push_back("(index)");
  std::vector<std::string> index = {"Info manuals of this machine: " + std::to_string(manuals.size()) +
                                        (manuals.size() == 1 ? " manual" : " manuals"),
                                    "Choose a manual with the arrow keys and press Enter, or ask a question.", ""};
  for (auto& l : info_index_lines(manuals, plan)) index.push_back(std::move(l));
  source.topics.push_back(imported_topic(std::move(index), kInfoIndexPhrases, 0));
  std::size_t unknown = 0, nodes = 0;
  for (std::size_t m = 0; m < manuals.size(); ++m) {
    source.files.push_back(manuals[m].stamps.empty() ? manuals[m].name : manuals[m].stamps.front().path.string());
    const auto file = static_cast<std::uint32_t>(source.files.size() - 1);
    // `n` starts again at 0 for each manual while `nodes` runs on through all of them for the
    // closing message. Topics go in manual by manual, node by node, in step with the numbering
    // begun at 1.
    for (std::size_t n = 0; n < manuals[m].nodes.size(); ++n, ++nodes)
      source.topics.push_back(imported_topic(plan.topic_lines(m, n, unknown), plan.phrases(m, n), file));
  }
  for (const auto& [word, repl] : plan.synonyms())
    source.synonyms.push_back({Word{word, {0, 0, 0}}, Word{repl, {0, 0, 0}}});
  // The 2 is the word count of "INFO MANUAL".
  source.defphrase = Phrase{kInfoIndexPhrases.front(), 2, {0, 0, 0}};
  if (book.dropped_full())
    err << "zemc: warning: " << book.dropped_full() << " phrases left out: the base is full\n";

  // Counted here because the source is moved away in the next call.
  std::size_t phrases = 0;
  for (const auto& t : source.topics) phrases += t.phrases.size();
  if (const int status = write_imported_base(std::move(source), options.output, err, options.verbose); status != kOk)
    return status;
  err << "zemc: " << options.output << ": " << manuals.size() << (manuals.size() == 1 ? " manual, " : " manuals, ")
      << nodes << " nodes, " << phrases << " phrases";
  if (unknown) err << "; " << unknown << " characters with no code page 437 form shown as ?";
  err << "\n";
  return kOk;
}

int import_info_command(int argc, char** argv, void (*usage)(std::ostream&)) {
  using Value = zem::OptionSpec::Value;
  // Lies above any character code, so it cannot clash with the ids 'o' and 'v'.
  constexpr int kHelp = 1000;
  static constexpr zem::OptionSpec kOptions[] = {
      {'o', "output", 'o', Value::kRequired, "a name"},
      {'v', "verbose", 'v'},
      {kHelp, "help"},
  };
  // Parsing starts at argument 2, after the program name and the sub-command.
  const auto line = zem::read_command_line(argc, argv, kOptions, 2);
  if (!line.error.empty()) return bad_usage(line.error);
  InfoImportOptions options;
  options.manuals = line.operands;
  // Options are taken in order: a repeated -o keeps the last name, and --help returns at once,
  // before the check for a missing -o.
  for (const auto& o : line.options) {
    if (o.id == kHelp) {
      usage(std::cout);
      return kOk;
    }
    if (o.id == 'o') options.output = o.value;
    if (o.id == 'v') options.verbose = true;
  }
  if (options.output.empty()) return bad_usage("import-info needs -o NAME");
  return import_info(options, std::cerr);
}

}  // namespace zemc
