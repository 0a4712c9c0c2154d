// zemc import-man's options; see import_man_cli.h.
#include "import_man_cli.h"
#include "exit_status.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <iostream>
#include <string>

#include "import_man.h"
#include "progress_line.h"
#include "platform/command_line.h"

namespace zemc {

namespace {

int bad_usage(const std::string& why) {
  std::cerr << "zemc: " << why << "\nTry 'zemc --help' for more information.\n";
  return kFailed;
}

// Empty pieces are dropped, so "1,,8:" gives 1 and 8, and "" or "," gives an empty list, which the
// caller refuses.
std::vector<std::string> split_sections(const std::string& list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound lets start equal the size once: the search then finds nothing, end equals start, no
  // piece is added and start moves past the size, ending the loop.
  while (start <= list.size()) {
    auto end = list.find_first_of(",:", start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

}  // namespace

int import_man_command(int argc, char** argv, void (*usage)(std::ostream&)) {
  // Options with no short letter are numbered from 256, above the character codes that -o, -j and
  // -v use as ids, so the switch below cannot confuse them.
  enum { kSection = 256, kExclude, kSynonyms, kTasks, kNoInfo, kHelp };
  using Value = zem::OptionSpec::Value;
  static constexpr zem::OptionSpec kOptions[] = {
      {'o', "output", 'o', Value::kRequired, "a name"},
      {kSection, "section", 0, Value::kRequired, "a list of sections"},
      {kExclude, "exclude", 0, Value::kRequired, "a pattern"},
      {'j', "jobs", 'j', Value::kRequired, "a number"},
      {kSynonyms, "synonyms", 0, Value::kRequired, "a file"},
      {kTasks, "tasks", 0, Value::kRequired, "a file"},
      {kNoInfo, "no-info"},
      {'v', "verbose", 'v'},
      {kHelp, "help"},
  };
  const auto line = zem::read_command_line(argc, argv, kOptions, 2);
  if (!line.error.empty()) return bad_usage(line.error);
  // Help is looked for before any value is checked, so "--jobs 0 --help" still shows the usage. An
  // error from reading the line itself comes first.
  for (const auto& o : line.options) {
    if (o.id == kHelp) {
      usage(std::cout);
      return 0;
    }
  }
  ImportOptions options;
  options.find.pages = line.operands;
  for (const auto& o : line.options) {
    const std::string& v = o.value;
    switch (o.id) {
      case 'o':
        options.output = v;
        break;
      case kSection:
        options.find.sections = split_sections(v);
        options.find.sections_given = true;
        if (options.find.sections.empty()) return bad_usage("--section needs a list of sections, such as 1,8");
        break;
      case kExclude:
        options.find.excludes.push_back(v);
        break;
      case 'j': {
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // *end catches trailing text such as "4x". A number too large for long comes back as
        // LONG_MAX and fails the upper bound, so the cast to int below cannot lose anything.
        if (v.empty() || *end || n < 1 || n > 256) return bad_usage("--jobs takes a number from 1 to 256, not " + v);
        options.jobs = static_cast<int>(n);
        break;
      }
      case kSynonyms:
        options.synonym_files.push_back(v);
        break;
      case kTasks:
        options.task_files.push_back(v);
        break;
      case kNoInfo:
        options.info = false;
        break;
      case 'v':
        options.verbose = true;
        break;
    }
  }
  // Checked only after the loop, because -o may stand anywhere on the line.
  if (options.output.empty()) return bad_usage("import-man needs -o NAME");
  ProgressLine progress("pages");
  return import_man(options, std::cerr, [&](std::size_t done, std::size_t total) { progress(done, total); });
}

}  // namespace zemc
