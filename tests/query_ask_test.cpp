// One question answered without a screen: the printed topic, the exit
// status and what goes to standard error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/ask_once.h"
#include "query_rig.h"
#include "zemc_source.h"

namespace zem {
namespace {

using testing::phrase;
using testing::TempDir;

std::string config(const std::string& settings) {
  std::string t;
  for (int i = 1; i <= 15; ++i) {
    std::string m = "M" + std::to_string(i);
    if (i == 2) m = "Nothing found \x01";
    if (i == 3) m = "Index missing \x82";
    t += "\"" + m + "\"\r\n";
  }
  for (int i = 1; i <= 10; ++i) t += "\"h\"\r\n";
  return t + settings;
}

struct Asked {
  int status;
  std::string out, err;
};

class Ask : public ::testing::Test {
 protected:
  void SetUp() override {
    content.words = {"PRINT", "FILE", "CAF\x82", "HELP"};
    content.phrases[1] = {phrase("HELP", 4, 1), phrase("CAF\x82", 5, 2)};
    content.phrases[2] = {phrase("PRINT FILE", 1, 3)};
    content.lines = {"Printing   ", "a |file| \xB3 box", std::string("tab\0end", 7), "Help line", "Caf\x82", "second"};
  }
  void write(const std::string& settings = "DB=HELP\r\n") {
    dir.write("ZEM.CFG", config(settings));
    ASSERT_EQ(write_database(dir / "HELP", content), "");
  }
  Asked ask(std::string_view question, std::string_view name = "", AskOutput output = AskOutput::kTopic) {
    ScriptedPlatform machine(dir.path());
    App app(machine.platform());
    app.config_dir = dir / "none";
    std::ostringstream out, err;
    const int status = answer(app, question, name, out, err, output);
    return {status, out.str(), err.str()};
  }

  TempDir dir;
  DatabaseContent content;
};

TEST_F(Ask, PrintsTheTopicAsText) {
  write();
  // The matched phrase, a blank line, then the lines: trailing spaces
  // removed, link bars kept as stored, UTF-8, NUL as blank.
  const std::string lines = "Printing\na |file| \u2502 box\ntab end\n";
  const Asked a = ask("How do I print a file?");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, "PRINT FILE\n\n" + lines);
  EXPECT_EQ(a.err, "");
  // Plain: the lines alone.
  EXPECT_EQ(ask("How do I print a file?", "", AskOutput::kPlain).out, lines);
}

TEST_F(Ask, QuestionTakenAsThePromptWouldTakeIt) {
  write();
  const struct {
    std::string question;
    int status;
    std::string out;
  } cases[] = {
      {"café", 0, "CAF\u00e9\n\nCaf\u00e9\nsecond\n"},        // UTF-8 to code page 437
      {"c\u20acafé", 0, "CAF\u00e9\n\nCaf\u00e9\nsecond\n"},  // no code page 437 form: dropped
      {std::string(75, ' ') + "help", 0, "HELP\n\nHelp line\n"},  // the whole question, past the input line
      {"   help   ", 0, "HELP\n\nHelp line\n"},
      {"print\n\tfile\r\n", 0, "PRINT FILE\n\nPrinting\na |file| \u2502 box\ntab end\n"},  // line ends part words
  };
  for (const auto& c : cases) {
    const Asked a = ask(c.question);
    EXPECT_EQ(a.status, c.status) << c.question;
    EXPECT_EQ(a.out, c.out) << c.question;
  }
  // Past the longest question taken: cut, and said so, still answered.
  const Asked a = ask("help" + std::string(kMaxQuestionBytes, ' ') + "print file");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, "HELP\n\nHelp line\n");
  EXPECT_EQ(a.err, "zem: warning: the question was cut to its first " + std::to_string(kMaxQuestionBytes) + " bytes\n");
}

TEST_F(Ask, NothingMatched) {
  write();
  // A sentence, not the prompt's notice that asks for a key.
  const Asked a = ask(" unknown\twords? ");
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err, "zem: no topic answers \"unknown words?\"\n");
}

TEST_F(Ask, DefaultPhraseWhenNothingMatched) {
  content.defphrase = "HELP";
  write();
  for (const char* q : {"unknown words", "??", ""}) {
    const Asked a = ask(q);
    EXPECT_EQ(a.status, 0) << q;
    EXPECT_EQ(a.out, "HELP\n\nHelp line\n") << q;
  }
}

TEST_F(Ask, NameOnTheCommandLineWinsOverTheSetting) {
  write("DB=OTHER\r\n");
  EXPECT_EQ(ask("help", "help").status, 0);
  const Asked a = ask("help");
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.err.rfind("zem: Index missing \u00e9", 0), 0u) << a.err;
}

TEST_F(Ask, StartupFailures) {
  const Asked none = ask("help");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.rfind("zem: ZEM.CFG?", 0), 0u) << none.err;

  write("NOSUCHKEY=1\r\n");
  const Asked bad = ask("help");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("zem: M15", 0), 0u) << bad.err;
  EXPECT_EQ(bad.out, "");
}

// The program itself, without a terminal: stdout and the exit status.
// Standard input is empty unless another redirection is given.
Asked run_zem(const TempDir& dir, const std::string& args, const std::string& input = "</dev/null") {
  const std::string cmd = "cd '" + dir.path().string() + "' && XDG_CONFIG_HOME=/nonexistent '" + ZEM_BINARY + "'" +
                          " " + args + " 2>stderr.txt " + input;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int st = ::pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out, dir.read("stderr.txt")};
}

TEST_F(Ask, TheProgramAnswersWithoutATerminal) {
  write();
  Asked a = run_zem(dir, "--ask 'print files?' help");
  EXPECT_EQ(a.status, 1);  // FILES is not a word of the vocabulary
  EXPECT_EQ(a.err, "zem: no topic answers \"print files?\"\n");
  a = run_zem(dir, "--ask 'print file?'");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out.substr(0, 21), "PRINT FILE\n\nPrinting\n");
  // --plain stands anywhere; the question follows --ask or its "=".
  for (const char* args : {"--ask --plain 'print file?' help", "--ask 'print file?' help --plain",
                           "--plain --ask='print file?'", "--ask --plain -- 'print file?' help"}) {
    a = run_zem(dir, args);
    EXPECT_EQ(a.status, 0) << args;
    EXPECT_EQ(a.out.substr(0, 9), "Printing\n") << args;
  }
  for (const char* args : {"--ask", "--ask --plain", "--ask a b c", "--ask --plain --list help", "--ask=a b c"}) {
    a = run_zem(dir, args);
    EXPECT_EQ(a.status, 2) << args;
    EXPECT_NE(a.err.find("--ask [--plain | --list] QUESTION [NAME]"), std::string::npos) << args;
  }
  const struct {
    const char* args;
    const char* err;
  } wrong[] = {
      {"--frobnicate help", "zem: unknown option --frobnicate (try zem --help)\n"},
      {"--help=all", "zem: option --help takes no value (try zem --help)\n"},
      {"--plain help", "zem: --plain goes with --ask (try zem --help)\n"},
  };
  for (const auto& w : wrong) {
    a = run_zem(dir, w.args);
    EXPECT_EQ(a.status, 2) << w.args;
    EXPECT_EQ(a.err, w.err) << w.args;
  }
}

TEST_F(Ask, TheProgramReadsAQuestionOfDashFromStandardInput) {
  write();
  dir.write("question.txt", "print\nfile?\n");
  const struct {
    const char* args;
    const char* input;
    int status;
    const char* out;
  } cases[] = {
      {"--ask --plain -", "<question.txt", 0, "Printing\n"},
      {"--ask=- --plain help", "<question.txt", 0, "Printing\n"},
      {"--ask --plain -", "</dev/null", 1, ""},  // an empty question
      {"--ask --plain - help", "<&-", 2, ""},    // no standard input at all
  };
  for (const auto& c : cases) {
    const Asked a = run_zem(dir, c.args, c.input);
    EXPECT_EQ(a.status, c.status) << c.args << ' ' << c.input << ": " << a.err;
    EXPECT_EQ(a.out.substr(0, 9), c.out) << c.args << ' ' << c.input;
  }
  EXPECT_EQ(run_zem(dir, "--ask --plain - help", "<&-").err.rfind("zem: cannot read the question", 0), 0u);
}

// The format named is the one on the first line of the manifests zemc writes.
TEST_F(Ask, TheProgramNamesItsVersionAndTheHelpBaseFormat) {
  std::ifstream manifest(ZEM_DEMO_DIR "/DEMO.SUM");
  std::string first;
  ASSERT_TRUE(std::getline(manifest, first));
  const Asked a = run_zem(dir, "--version");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, "zem " ZEM_VERSION "\nhelp base format " + first.substr(first.rfind(' ') + 1) + "\n");
}

TEST_F(Ask, RankedSearchFollowsTheSetting) {
  const std::string printing = "Printing\na |file| \u2502 box\ntab end\n";
  const struct {
    const char* question;
    int status0;  // SEARCH=0
    std::string out0;
    int status1;  // SEARCH=1
    std::string out1;
  } cases[] = {
      {"print a file", 0, printing, 0, printing},
      {"printing files", 1, "", 0, printing},  // word forms
      {"prnit the file", 1, "", 0, printing},  // a slip
      {"unknown", 1, "", 1, ""},
  };
  for (const int search : {0, 1}) {
    write("DB=HELP\r\nSEARCH=" + std::to_string(search) + "\r\n");
    for (const auto& c : cases) {
      const Asked a = ask(c.question, "", AskOutput::kPlain);
      EXPECT_EQ(a.status, search ? c.status1 : c.status0) << c.question << " SEARCH=" << search;
      EXPECT_EQ(a.out, search ? c.out1 : c.out0) << c.question << " SEARCH=" << search;
    }
  }
}

TEST_F(Ask, RankingListedBestFirst) {
  content.words.push_back("SERVICE");
  content.phrases[1].push_back(phrase("SERVICE", 6, 1));
  write("DB=HELP\r\nSEARCH=1\r\n");
  // Four phrases; PRINT, FILE, HELP and SERVICE are each in one: ln(1 + 4/1).
  Asked a = ask("help with the service", "", AskOutput::kRanking);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, "1.61 HELP\n1.61 SERVICE\n");
  a = ask("print file", "", AskOutput::kRanking);
  EXPECT_EQ(a.out, "4.83 PRINT FILE\n");  // two words, half again for the second
  a = ask("zebra", "", AskOutput::kRanking);
  EXPECT_EQ(a.status, 1);
  EXPECT_EQ(a.out, "");
  EXPECT_EQ(a.err, "zem: no topic answers \"zebra\"\n");

  write("DB=HELP\r\n");
  a = ask("help", "", AskOutput::kRanking);
  EXPECT_EQ(a.status, 2);
  EXPECT_NE(a.err.find("SEARCH=1"), std::string::npos) << a.err;
}

TEST_F(Ask, WithATextIndexTitlesAndSnippetsAreListed) {
  const auto b = zemc::testing::build_text(
      "@topic disk usage\n"
      "Usage: estimate file space usage\n"
      "\n"
      "Summarise the room each file takes on the disk.\n"
      "@topic free\n"
      "Free: report file system space\n"
      "\n"
      "Shows how much room is left on each mounted disk.\n");
  ASSERT_TRUE(b.errors.empty());
  content = b.compiled.content;
  write("DB=HELP\r\nSEARCH=1\r\n");
  Asked a = ask("room left on the mounted disk", "", AskOutput::kRanking);
  EXPECT_EQ(a.status, 0);
  // "score title snippet", best first; the title is the topic's own.
  std::istringstream lines(a.out);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_NE(first.find(" FREE Free: report file system space"), std::string::npos) << a.out;
  EXPECT_NE(second.find(" DISK USAGE Usage: estimate file space usage"), std::string::npos) << a.out;
  EXPECT_LT(std::stod(second), std::stod(first));
  // The best opens, its title first.
  a = ask("room left on the mounted disk");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out.substr(0, a.out.find('\n')), "FREE");
  EXPECT_NE(a.out.find("Shows how much room"), std::string::npos);
}

TEST_F(Ask, TheProgramListsTheRanking) {
  write("DB=HELP\r\nSEARCH=1\r\n");
  Asked a = run_zem(dir, "--ask --list 'printing files'");
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, "3.74 PRINT FILE\n");  // three phrases; both words by their forms: 0.9 ln 4 each, and half again
  a = run_zem(dir, "--ask --list");
  EXPECT_EQ(a.status, 2);
  EXPECT_NE(a.err.find("--ask [--plain | --list] QUESTION [NAME]"), std::string::npos);
}

}  // namespace
}  // namespace zem
