// zem: argument handling and wiring.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "platform/history_file.h"
#include "platform/real/real_platform.h"
#include "config/loadcfg.h"
#include "app/app.h"
#include "app/ask_once.h"
#include "app/startup.h"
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

void usage(std::ostream& out) {
  out << "Usage: zem [NAME]\n"
         "       zem --ask [--plain | --list] QUESTION [NAME]\n"
         "Answers questions typed in plain language from the help database NAME\n"
         "(NAME.AX1 ... NAME.ADB; default: the DB setting of ZEM.CFG).\n"
         "\n"
         "  --ask QUESTION [NAME]  answer QUESTION as the prompt would (else with the\n"
         "                         default topic) and print, as UTF-8, the matched\n"
         "                         phrase, a blank line and the topic's lines;\n"
         "                         exit status 0 found, 1 nothing matched (the no-answer\n"
         "                         message on standard error), 2 start-up failed\n"
         "  --plain                with --ask: the topic's lines only\n"
         "  --list                 with --ask and SEARCH=1 in ZEM.CFG: print the ranked\n"
         "                         topics instead, one \"score phrase\" line each, best first\n"
         "  --help                 show this help and exit\n"
         "  --version              show the version and exit\n"
         "\n"
         "ZEM.CFG is read from the current directory, else from the directory of a\n"
         "NAME given with one, else from $XDG_CONFIG_HOME/zem/ (default ~/.config/zem/).\n";
}

int run(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    StdioStream out(stdout);
    usage(out);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("zem " ZEM_VERSION "\n", stdout);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--ask") == 0) {
    // --plain and --list may stand anywhere after --ask; the question and
    // the name keep their order.
    bool plain = false, list = false;
    std::vector<std::string_view> rest;
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--plain") == 0)
        plain = true;
      else if (std::strcmp(argv[i], "--list") == 0)
        list = true;
      else
        rest.emplace_back(argv[i]);
    }
    if (rest.empty() || rest.size() > 2 || (plain && list)) {
      StdioStream err(stderr);
      usage(err);
      return 2;
    }
    const auto output = list ? zem::AskOutput::kRanking : plain ? zem::AskOutput::kPlain : zem::AskOutput::kTopic;
    StdioStream out(stdout), err(stderr);
    return zem::ask_once(rest[0], rest.size() == 2 ? rest[1] : "",
                         zem::user_config_dir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), out, err,
                         output);
  }
  if (argc >= 2 && std::strncmp(argv[1], "--", 2) == 0) {
    say(std::string("zem: unknown option ") + argv[1] + " (try zem --help)\n");
    return 2;
  }

  // The command tail: every argument, joined by single spaces.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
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
