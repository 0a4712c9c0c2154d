// zem: argument handling and wiring.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_line.h"
#include "platform/history_file.h"
#include "platform/real/real_platform.h"
#include "platform/real/run_program.h"
#include "config/loadcfg.h"
#include "app/app.h"
#include "app/ask_once.h"
#include "app/setup.h"
#include "app/startup.h"
#include "query/manifest.h"
#include "text/printable.h"

namespace {

// Standard output or error as a stream, made where one is needed: the
// standard streams' set-up (every stream and locale facet of the C++
// library) is not paid before the first screen.
class StdioBuf : public std::streambuf {
 public:
  explicit StdioBuf(std::FILE* f) : file_(f) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
  }

 private:
  std::FILE* file_;
};

class StdioStream : public std::ostream {
 public:
  explicit StdioStream(std::FILE* f) : std::ostream(nullptr), buf_(f) { rdbuf(&buf_); }

 private:
  StdioBuf buf_;
};

void say(const std::string& text) { std::fputs(text.c_str(), stderr); }

// The question of `zem --ask -`: standard input, read to one byte past the
// longest question taken, so that a longer one is cut with a warning.
bool read_question(std::string& text) {
  char buf[4096];
  while (text.size() <= zem::kMaxQuestionBytes) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, stdin);
    if (n == 0) break;
    text.append(buf, n);
  }
  if (!std::ferror(stdin)) return true;
  say(std::string("zem: cannot read the question from standard input: ") + std::strerror(errno) + "\n");
  return false;
}

void usage(std::ostream& out) {
  out << "Usage: zem [NAME]\n"
         "       zem --setup\n"
         "       zem --ask [--plain | --list] QUESTION [NAME]\n"
         "Answers questions typed in plain language from the help database NAME\n"
         "(NAME.AX1 ... NAME.ADB; default: the DB setting of ZEM.CFG).\n"
         "\n"
         "  --ask QUESTION [NAME]  answer QUESTION as the prompt would (else with the\n"
         "                         default topic) and print, as UTF-8, the matched\n"
         "                         phrase, a blank line and the topic's lines; a\n"
         "                         QUESTION of - is read from standard input;\n"
         "                         exit status 0 found, 1 nothing matched (said on\n"
         "                         standard error), 2 start-up failed\n"
         "  --plain                with --ask: the topic's lines only\n"
         "  --list                 with --ask and SEARCH=1 in ZEM.CFG: print the ranked\n"
         "                         topics instead, one \"score phrase\" line each, best first\n"
         "  --setup                make or refresh the help base of every manual page and\n"
         "                         Info manual of this machine (zemc import-system) in\n"
         "                         $XDG_DATA_HOME/zem/ (default ~/.local/share/zem/), and\n"
         "                         a ZEM.CFG opening it where the user has none\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and the help base format, and exit\n"
         "\n"
         "ZEM.CFG is read from the current directory, else from the directory of a\n"
         "NAME given with one, else from $XDG_CONFIG_HOME/zem/ (default ~/.config/zem/).\n";
}

// zem --setup: zemc makes or refreshes the base of this machine and, where
// the user has no ZEM.CFG, writes one naming it.
int run_setup(const char* argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = argv0;
  const auto zemc = zem::find_zemc(self, std::getenv("PATH"));
  if (!zemc) {
    say("zem: --setup needs zemc, the help compiler, beside zem or on PATH\n");
    return 2;
  }
  const auto plan = zem::setup_plan(*zemc, std::getenv("XDG_DATA_HOME"), std::getenv("XDG_CONFIG_HOME"),
                                    std::getenv("HOME"));
  std::filesystem::create_directories(plan.data_dir, ec);
  if (ec) {
    say("zem: cannot make " + plan.data_dir.string() + ": " + ec.message() + "\n");
    return 2;
  }
  say("zem: writing the help base of this machine's manuals into " + plan.data_dir.string() + "\n");
  std::string error;
  const int status = zem::run_program(plan.argv, error);
  if (status != 0) {
    if (!error.empty()) say("zem: " + error + "\n");
    say("zem: the setup did not finish; the base and ZEM.CFG are as they were\n");
    return 2;
  }
  say("zem: done; " + plan.config.string() + " opens " + plan.base.string() +
      " (an existing ZEM.CFG is left as it is)\n");
  return 0;
}

int run(int argc, char** argv) {
  enum { kHelp = 256, kVersion, kAsk, kPlain, kList, kSetup };
  using Value = zem::OptionSpec::Value;
  static constexpr zem::OptionSpec kOptions[] = {
      {kHelp, "help"}, {kVersion, "version"}, {kAsk, "ask", 0, Value::kOptional}, {kPlain, "plain"}, {kList, "list"},
      {kSetup, "setup"},
  };
  const auto line = zem::read_command_line(argc, argv, kOptions);
  if (!line.error.empty()) {
    say("zem: " + line.error + " (try zem --help)\n");
    return 2;
  }
  bool help = false, version = false, ask = false, plain = false, list = false, setup = false;
  // The question, then the name: --ask=QUESTION puts the question first.
  std::vector<std::string> rest;
  for (const auto& o : line.options) {
    help |= o.id == kHelp;
    version |= o.id == kVersion;
    plain |= o.id == kPlain;
    list |= o.id == kList;
    setup |= o.id == kSetup;
    if (o.id == kAsk) {
      ask = true;
      if (o.has_value) rest.push_back(o.value);
    }
  }
  rest.insert(rest.end(), line.operands.begin(), line.operands.end());
  if (help) {
    StdioStream out(stdout);
    usage(out);
    return 0;
  }
  if (version) {
    std::printf("zem " ZEM_VERSION "\nhelp base format %.*s\n", static_cast<int>(zem::kHelpBaseFormat.size()),
                zem::kHelpBaseFormat.data());
    return 0;
  }
  if (setup) {
    if (ask || !line.operands.empty()) {
      say("zem: --setup takes nothing more (try zem --help)\n");
      return 2;
    }
    return run_setup(argv[0]);
  }
  if ((plain || list) && !ask) {
    say(std::string("zem: ") + (plain ? "--plain" : "--list") + " goes with --ask (try zem --help)\n");
    return 2;
  }
  if (ask) {
    if (rest.empty() || rest.size() > 2 || (plain && list)) {
      StdioStream err(stderr);
      usage(err);
      return 2;
    }
    const auto output = list ? zem::AskOutput::kRanking : plain ? zem::AskOutput::kPlain : zem::AskOutput::kTopic;
    if (rest[0] == "-") {
      rest[0].clear();
      if (!read_question(rest[0])) return 2;
    }
    StdioStream out(stdout), err(stderr);
    return zem::ask_once(rest[0], rest.size() == 2 ? rest[1] : "",
                         zem::user_config_dir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), out, err,
                         output);
  }

  // The command tail: every operand, joined by single spaces.
  std::string tail;
  for (std::size_t i = 0; i < line.operands.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += line.operands[i];
  }

  std::string error;
  auto machine = zem::RealPlatform::create(error);
  if (!machine) {
    say("zem: " + error + "\n");
    return 2;
  }
  zem::App app(machine->platform());
  app.config_dir = zem::user_config_dir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  // Said before the screen is taken, so they stand on the terminal afterwards.
  app.warn = [](const std::string& what) { say("zem: warning: " + zem::printable(what) + "\n"); };
  app.history_file = zem::history_path(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  const int status = zem::startup(app, tail);
  // Below the fatal window: which file was missing or wrong.
  if (status != 0 && !app.fatal_detail.empty()) say("zem: " + zem::printable(app.fatal_detail) + "\n");
  return status;
}

// An answer that did not reach standard output is no answer: a full disk
// or a closed pipe ends with status 2 and the reason.
int finish(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  // errno still holds what the failed write met: nothing runs after it.
  say(std::string("zem: cannot write to standard output: ") + (errno ? std::strerror(errno) : "write error") + "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return finish(run(argc, argv)); }
