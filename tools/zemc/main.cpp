// zemc: the help compiler's command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <iostream>
#include <string>
#include <vector>

#include "inspect/checker.h"
#include "core/compiler.h"
#include "inspect/dumper.h"
#include "import/import_info.h"
#include "import/import_man_cli.h"
#include "import/import_system.h"
#include "core/output.h"
#include "core/list_file.h"
#include "core/tasks.h"
#include "core/thesaurus.h"
#include "core/screen_image.h"
#include "core/source.h"
#include "platform/command_line.h"
#include "query/manifest.h"
#include "text/printable.h"

namespace {

// Exit statuses: done; problems found in the input; could not run.
constexpr int kOk = 0;
constexpr int kFound = 1;
constexpr int kFailed = 2;

// Takes the stream as a parameter and is also handed to the import commands, so that they print
// the same text. The exit statuses it lists must stay in step with the constants above.
void usage(std::ostream& out) {
  out << "Usage: zemc build SOURCE... [--thesaurus FILE]... [--tasks FILE]... -o NAME\n"
         "       zemc dump NAME\n"
         "       zemc check NAME\n"
         "       zemc screen SOURCE -o FILE\n"
         "       zemc import-man [--section LIST] [--exclude GLOB]... [--jobs N]\n"
         "                       [--synonyms FILE]... [--tasks FILE]... [--no-info]\n"
         "                       [--verbose] [PAGE...]\n"
         "                       -o NAME\n"
         "       zemc import-info [--verbose] [MANUAL...] -o NAME\n"
         "       zemc import-system [--cache DIR] [--config FILE] [--exclude GLOB]...\n"
         "                          [--jobs N] -o NAME\n"
         "The help compiler of zem.\n"
         "\n"
         "  build   compile help sources (see zem-source(5)) into the database NAME:\n"
         "          NAME.AX1 .. NAME.AX4, NAME.WL, NAME.RL, NAME.ADB and, with a\n"
         "          default phrase, NAME.MK, and the text index NAME.FTX (with the\n"
         "          everyday words of each --thesaurus FILE, and each --tasks FILE's\n"
         "          phrase: task lines as the topics' index entries); on any error\n"
         "          nothing is written\n"
         "  dump    print a help source that builds the database NAME again\n"
         "  check   list what makes the database NAME misbehave\n"
         "  screen  compile a screen image source into a .SCR file\n"
         "  import-man  write the database NAME, and a ZEM.CFG beside it, from the\n"
         "          manual pages installed here: the PAGEs named, else every page of\n"
         "          the sections (default 1,8); --exclude drops pages by name,\n"
         "          --jobs formats that many at once (default: one per core),\n"
         "          --synonyms adds @synonym lines or thesaurus entries to those\n"
         "          zemc carries, --tasks adds name: task lines to the tasks of\n"
         "          commands zemc carries, --no-info leaves out the Info manuals' index\n"
         "          entries a page's program has, --verbose tells dropped phrases\n"
         "  import-info  write the database NAME, and a ZEM.CFG beside it, from the\n"
         "          Info manuals installed here (INFOPATH, else the usual directories):\n"
         "          the MANUALs named (names or files), else every one; a node is a\n"
         "          topic, its index entries lead to it, menus and references link\n"
         "  import-system  one base of the manual pages of sections 1, 5, 7, 8 and\n"
         "          every Info manual, linked across; --cache keeps the formatted\n"
         "          pages so that unchanged ones are not formatted again; --config\n"
         "          writes a ZEM.CFG opening the base there, unless one is there\n"
         "\n"
         "  -o, --output NAME  where build, screen or an import writes\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and the help base format it writes,\n"
         "                     and exit\n"
         "\n"
         "Exit status: 0 done; 1 errors in the sources, findings of check, or a\n"
         "dump that would not build the same bytes, or no page imported; 2 bad usage,\n"
         "unreadable input, or no man tools.\n";
}

// A line on standard error. Names and texts in it come from the command
// line and the files read: their controls are shown, never sent.
void say(const std::string& line) { std::cerr << zem::printable(line) << "\n"; }

// Returns the status, so that a command can end with one return statement. The reason may quote
// the command line and therefore goes through say().
int bad_usage(const std::string& why) {
  say("zemc: " + why);
  std::cerr << "Try 'zemc --help' for more information.\n";
  return kFailed;
}

// What build, dump, check and screen share. parse_args() only collects; each command checks for
// itself how many inputs it takes and whether it needs an output.
struct Args {
  std::vector<std::string> inputs;
  std::string output;
  bool help = false;
  std::vector<std::string> thesauri;  // build: --thesaurus FILE
  std::vector<std::string> tasks;     // build: --tasks FILE
};

// Ids of options without a letter start at 256, above any character, so they cannot clash with ids
// such as 'o'.
enum { kHelp = 256, kVersion, kThesaurus, kTasks };

// Inputs and the -o option, in any order.
bool parse_args(int argc, char** argv, Args& args, std::string& why) {
  using Value = zem::OptionSpec::Value;
  static constexpr zem::OptionSpec kOptions[] = {
      {'o', "output", 'o', Value::kRequired, "a name"},
      {kHelp, "help"},
      {kThesaurus, "thesaurus", 0, Value::kRequired, "a file"},
      {kTasks, "tasks", 0, Value::kRequired, "a file"},
  };
  // argv[1] is the command name, which run() has already taken, so reading starts at argument 2.
  auto line = zem::read_command_line(argc, argv, kOptions, 2);
  why = line.error;
  for (const auto& o : line.options) {
    // A repeated -o replaces the earlier name, while --thesaurus and --tasks add up in the order
    // given.
    if (o.id == 'o') args.output = o.value;
    args.help |= o.id == kHelp;
    if (o.id == kThesaurus) args.thesauri.push_back(o.value);
    if (o.id == kTasks) args.tasks.push_back(o.value);
  }
  args.inputs = std::move(line.operands);
  return why.empty();
}

// files must be the list the diagnostics were made with: the thesaurus, the tasks and the sources
// each have their own, and another list would put the wrong file name on an error.
void print(const std::vector<zemc::Diagnostic>& list, std::string_view kind, const std::vector<std::string>& files) {
  for (const auto& d : list) say(zemc::format_diagnostic(d, kind, files));
}

// Everything is read, parsed and compiled before install_database() is reached, and each kind of
// error returns ahead of it. A new check belongs before that call, or its message "nothing
// written" would not be true.
int build(const Args& args) {
  if (args.inputs.empty()) return bad_usage("build needs at least one source file");
  if (args.output.empty()) return bad_usage("build needs -o NAME");
  // Must come before the lock, which is made from this name.
  if (auto why = zemc::check_output_name(args.output); !why.empty()) return bad_usage(why);
  // Two builds of one base at once would mix their files: one at a time.
  const zemc::BuildLock lock(args.output);
  // The lock is a local that lives until build() returns, so it covers the installing at the end
  // as well. Its failure is a status of its own, not an error in the sources.
  if (!lock.error().empty()) {
    say("zemc: " + lock.error());
    return kFailed;
  }
  // The thesaurus first: its files are not help sources.
  std::vector<std::string> thesaurus_files;
  std::vector<zemc::Diagnostic> thesaurus_errors;
  std::vector<zemc::ThesaurusEntry> thesaurus;
  zemc::read_thesauri(false, args.thesauri, thesaurus_files, thesaurus, thesaurus_errors);
  if (!thesaurus_errors.empty()) {
    print(thesaurus_errors, "error", thesaurus_files);
    std::cerr << "zemc: errors in the thesaurus; nothing written\n";
    // A file that cannot be read gives 2, a mistake in its text gives 1.
    return zemc::any_unreadable(thesaurus_errors) ? kFailed : kFound;
  }
  // So are the task files; their names are the topics' phrases.
  std::vector<std::string> task_files;
  std::vector<zemc::Diagnostic> task_errors;
  std::vector<zemc::Task> tasks;
  zemc::read_task_files(args.tasks, task_files, tasks, task_errors);
  if (!task_errors.empty()) {
    print(task_errors, "error", task_files);
    std::cerr << "zemc: errors in the tasks; nothing written\n";
    return zemc::any_unreadable(task_errors) ? kFailed : kFound;
  }
  // The order is fixed: the thesaurus and the tasks are attached to the parsed source, so they
  // must be in place before compile() sees it. task_errors is empty at this point and may be
  // filled again by add_topic_tasks(); those errors are looked at only after the ones in the
  // sources.
  auto parsed = zemc::parse_sources(args.inputs);
  parsed.source.thesaurus = std::move(thesaurus);
  zemc::add_topic_tasks(tasks, parsed.source, task_errors);
  // What the parser refused is left out, so the compiler can still find
  // the rest: every error is told in one run, in source order.
  const auto compiled = zemc::compile(parsed.source);
  auto errors = parsed.errors;
  errors.insert(errors.end(), compiled.errors.begin(), compiled.errors.end());
  // Orders by file, line and column. The sort is stable, so for two errors at the same place the
  // parser's stays ahead of the compiler's.
  std::stable_sort(errors.begin(), errors.end(), [](const zemc::Diagnostic& a, const zemc::Diagnostic& b) {
    return std::tie(a.where.file, a.where.line, a.where.column) < std::tie(b.where.file, b.where.line, b.where.column);
  });
  // Reaching the limit exactly is too many only if the parser stopped there. If it read to the end
  // and the compiler added nothing, the list is complete and is told as an ordinary count; one
  // error more is always too many.
  const bool too_many = errors.size() >= zemc::kMaxErrors && (parsed.stopped || errors.size() > zemc::kMaxErrors);
  // Cut only after sorting, so the errors that remain are the first ones in source order.
  if (too_many) errors.resize(zemc::kMaxErrors);
  print(errors, "error", parsed.source.files);
  if (too_many) {
    std::cerr << "zemc: too many errors; stopped after " << zemc::kMaxErrors << "; nothing written\n";
    return kFound;
  }
  if (!errors.empty()) {
    std::cerr << "zemc: " << errors.size() << (errors.size() == 1 ? " error" : " errors") << "; nothing written\n";
    // A source named on the command line that cannot be read is input that
    // cannot be read, not an error in the sources.
    return parsed.unreadable_input ? kFailed : kFound;
  }
  // Errors from matching the tasks to the topics. They are told only when the sources themselves
  // have none, because the returns above come first.
  if (!task_errors.empty()) {
    print(task_errors, "error", task_files);
    std::cerr << "zemc: errors in the tasks; nothing written\n";
    return kFound;
  }
  // Warnings are printed only for a build that has no errors, and they do not change the exit
  // status.
  print(compiled.warnings, "warning", parsed.source.files);
  // An empty string means success here, as it does for the other calls that return a reason.
  if (auto why = zemc::install_database(compiled.content, compiled.keys, args.output); !why.empty()) {
    say("zemc: " + why);
    return kFailed;
  }
  return kOk;
}

// Checks the arguments that dump and check have in common. Returns the exit status on bad usage
// and -1 when all is well; -1 lies outside the statuses 0 to 2, so callers go on only when the
// result is negative.
int one_database(const Args& args, const char* command) {
  if (args.inputs.size() != 1) return bad_usage(std::string(command) + " needs one database NAME");
  if (!args.output.empty()) return bad_usage(std::string(command) + " takes no -o");
  return -1;
}

// One database file or the default-phrase file is enough, so that dump and check can still work on
// an incomplete database and tell what is missing. A text index or a manifest alone does not
// count.
bool any_file(const zemc::DatabaseFiles& db) {
  if (db.mk) return true;
  for (const auto& f : db.files)
    if (f) return true;
  return false;
}

// The source goes to standard output and the notes to standard error, so the output can be
// redirected into a file that holds nothing but the source.
int dump(const Args& args) {
  if (int r = one_database(args, "dump"); r >= 0) return r;
  const auto db = zemc::read_database_files(args.inputs[0]);
  if (!any_file(db)) {
    say("zemc: no database " + db.name + " (no " + db.file_name(1) + ", " + db.file_name(7) + ", ...)");
    return kFailed;
  }
  // A source without the @default line would build another help base.
  if (!db.mk_why.empty()) {
    say("zemc: cannot read " + db.mk_name() + ": " + db.mk_why);
    return kFailed;
  }
  const auto result = zemc::dump(db);
  // Written as it is, without printable(): this text is meant to be compiled again and must not be
  // altered.
  std::cout << result.source;
  for (const auto& n : result.notes) say("zemc: will not round-trip: " + n);
  // Any note at all gives 1, even though the source has been printed in full.
  return result.notes.empty() ? kOk : kFound;
}

// The findings are the result, so they go to standard output. They can quote text from the files
// and so pass through printable().
int check(const Args& args) {
  if (int r = one_database(args, "check"); r >= 0) return r;
  const auto db = zemc::read_database_files(args.inputs[0]);
  if (!any_file(db)) {
    say("zemc: no database " + db.name + " (no " + db.file_name(1) + ", " + db.file_name(7) + ", ...)");
    return kFailed;
  }
  const auto findings = zemc::check(db);
  for (const auto& f : findings) std::cout << zem::printable(f) << "\n";
  return findings.empty() ? kOk : kFound;
}

int screen(const Args& args) {
  if (args.inputs.size() != 1) return bad_usage("screen needs one source file");
  if (args.output.empty()) return bad_usage("screen needs -o FILE");
  // A list of one, so that the file number 0 given to compile_image() below finds its name when
  // errors are printed.
  const std::vector<std::string> files = {args.inputs[0]};
  const auto text = zemc::read_file(args.inputs[0]);
  if (!text) {
    say("zemc: cannot read " + args.inputs[0]);
    return kFailed;
  }
  const auto image = zemc::compile_image(*text, 0);
  print(image.errors, "error", files);
  // A mistake in the image source gives 1 and leaves the output alone; an unreadable source or a
  // failed install gives 2.
  if (!image.errors.empty()) return kFound;
  if (auto why = zemc::install_file(image.bytes, args.output); !why.empty()) {
    say("zemc: " + why);
    return kFailed;
  }
  return kOk;
}

// Picks the command from argv[1] and returns its exit status without ending the program, because
// finish() still has to check the output.
int run(int argc, char** argv) {
  if (argc < 2) return bad_usage("no command given");
  const std::string command = argv[1];
  // An option in place of a command: only help and version are known here.
  if (command.starts_with("-")) {
    static constexpr zem::OptionSpec kOptions[] = {{'h', "help", 'h'}, {kVersion, "version"}};
    const auto line = zem::read_command_line(argc, argv, kOptions);
    if (!line.error.empty()) return bad_usage(line.error);
    // Help is looked for through the whole list first, so it wins over --version in either order.
    for (const auto& o : line.options) {
      if (o.id == 'h') {
        usage(std::cout);
        return kOk;
      }
    }
    // Help has returned above, so an option that is left can only be --version.
    if (!line.options.empty()) {
      std::cout << "zemc " << ZEM_VERSION << "\nhelp base format " << zem::kHelpBaseFormat << "\n";
      return kOk;
    }
    return bad_usage("no command given");
  }
  // The import commands read their own options and must be sent off before parse_args(), which
  // does not know options such as --jobs and would report them as bad usage.
  if (command == "import-man") return zemc::import_man_command(argc, argv, usage);
  if (command == "import-info") return zemc::import_info_command(argc, argv, usage);
  if (command == "import-system") return zemc::import_system_command(argc, argv, usage);
  Args args;
  std::string why;
  // Comes before the command name is checked, so an unknown command with --help prints the usage
  // and ends with 0.
  if (!parse_args(argc, argv, args, why)) return bad_usage(why);
  if (args.help) {
    usage(std::cout);
    return kOk;
  }
  if (command == "build") return build(args);
  if (command == "dump") return dump(args);
  if (command == "check") return check(args);
  if (command == "screen") return screen(args);
  return bad_usage("unknown command " + command);
}

// Output that did not reach standard output (a full disk, a closed pipe) is
// a failure whatever the command found: the status must not say "done".
int finish(int status) {
  std::cout.flush();
  // Both layers are asked: the stream for a write it has noted as failed, then the C buffer
  // beneath it, which may fail only when flushed or may have failed earlier.
  if (std::cout && std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  // errno still holds what the failed write met: nothing runs after it.
  std::cerr << "zemc: cannot write to standard output: " << (errno ? std::strerror(errno) : "write error") << "\n";
  return kFailed;
}

}  // namespace

// Every command's status passes through finish(), those of the imports included, so a new command
// needs no output check of its own.
int main(int argc, char** argv) { return finish(run(argc, argv)); }
