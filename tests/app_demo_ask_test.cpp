// The demo help base as its users meet it: built into build/demo with its
// ZEM.CFG, answering questions typed the way people ask them, free of
// faults the checker knows, and decompiling to a source that builds it
// again byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "app/ask_once.h"
#include "app/ranked_question.h"
#include "app/startup.h"
#include "platform/scripted.h"
#include "query/word_filter.h"
#include "temp_dir.h"

namespace {

struct Run {
  int status = -1;
  std::string out;
};

// Runs a shell command in `dir` (the demo directory by default); standard
// error is dropped.
Run in_demo(const std::string& command, const std::string& dir = ZEM_DEMO_DIR) {
  const std::string cmd = "cd '" + dir + "' && " + command + " 2>/dev/null";
  Run r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int rc = ::pclose(p);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return r;
}

std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

TEST(DemoBase, AnswersQuestionsAsPeopleAskThem) {
  const struct {
    const char* question;
    const char* answer_has;  // a line of the topic that should answer it
  } cases[] = {
      {"How do I copy a folder?", "cp -r photos photos-old"},
      {"delete a file", "rm notes.txt"},
      {"Rename file", "mv draft.txt final.txt"},
      {"how can I see which processes are running", "ps aux"},
      {"my program hangs, how do I kill it", "kill -9 4711"},
      {"How do I make my shell script executable?", "chmod +x backup.sh"},
      {"copy a file to another computer", "scp report.pdf"},
      {"what is my IP address", "ip addr"},
      {"print a file", "lp report.pdf"},
      {"set the default printer", "lpoptions -d office"},
      {"unpack a tar.gz", "tar -xf photos.tar.gz"},
      {"how big is this folder", "du -sh photos"},
      {"my disk is full", "df -h"},
      {"search text in files", "grep -r"},
      {"send output to a file", "ls > list.txt"},
      {"show hidden files", "ls -a"},
      {"who owns this file", "chown"},
      {"how do I quit zem", "Press Esc at the question line"},
      {"what are the keys of zem?", "At the question line:"},
      {"how does zem find answers", "preferred form"},
      {"colours of zem", "ZEM.CFG"},
      // Everyday words do not lead to zem's own topics.
      {"save a file in nano", "nano notes.txt"},
      {"copies of a file", "cp report.txt backup.txt"},
      {"help with grep", "grep error app.log"},
      {"xyzzy plugh", "Welcome to the demo help of zem"},  // nothing fits: the default topic
  };
  for (const auto& c : cases) {
    const auto r = in_demo("../zem --ask " + quoted(c.question) + " DEMO");
    EXPECT_EQ(r.status, 0) << c.question;
    EXPECT_NE(r.out.find(c.answer_has), std::string::npos) << c.question << " gave:\n" << r.out;
  }
}

TEST(DemoBase, EverydayWordsStayOutOfZemsOwnTopics) {
  // Lines of zem's topics on its keys, leaving, saving and printing.
  const char* own[] = {"At the question line:", "Press Esc at the question line", "Press F4 (or Alt+F)",
                       "Press F3 (or Alt+P)"};
  for (const char* question : {"exit vim", "quit the editor", "save a file in nano", "copies of a file",
                               "help with grep", "keyboard layout", "print a file"}) {
    const auto r = in_demo("../zem --ask " + quoted(question) + " DEMO");
    for (const char* line : own) EXPECT_EQ(r.out.find(line), std::string::npos) << question << " gave:\n" << r.out;
  }
}

// The demo's question set: questions as users type them, each with a piece
// of the first line of the topic that should answer it.
struct Question {
  std::string text;
  std::string answer_has;
};

std::vector<Question> question_set() {
  std::ifstream in(ZEM_SOURCE_DIR "/tests/data/demo_questions.txt");
  std::vector<Question> set;
  std::string line;
  while (std::getline(in, line)) {
    const auto arrow = line.find(" => ");
    if (line.empty() || line[0] == '#' || arrow == std::string::npos) continue;
    set.push_back({line.substr(0, arrow), line.substr(arrow + 4)});
  }
  return set;
}

// Whether an answer is right: the expected line among its first lines.
bool right_answer(const std::string& out, const Question& q) {
  std::istringstream lines(out);
  std::string line;
  for (int n = 0; n < 4 && std::getline(lines, line); ++n)
    if (line.find(q.answer_has) != std::string::npos) return true;
  return false;
}

TEST(DemoQuestions, RankedSearchAnswersNineInTen) {
  const auto set = question_set();
  ASSERT_GE(set.size(), 80u) << "the question set did not read";
  int ranked = 0;
  std::string misses;
  for (const auto& q : set) {
    if (right_answer(in_demo("'" ZEM_BINARY "' --ask --plain " + quoted(q.text) + " DEMO").out, q))
      ++ranked;
    else
      misses += "  " + q.text + "\n";
  }

  // The same questions with the combination search, for comparison only.
  zem::testing::TempDir plain;
  for (const auto& e : std::filesystem::directory_iterator(ZEM_DEMO_DIR))
    if (e.path().stem() == "DEMO") std::filesystem::copy_file(e.path(), plain / e.path().filename().string());
  std::ifstream cfg(ZEM_DEMO_DIR "/ZEM.CFG", std::ios::binary);
  std::stringstream text;
  text << cfg.rdbuf();
  std::string c = text.str();
  const auto at = c.find("\r\nSEARCH=1\r\n");
  ASSERT_NE(at, std::string::npos);
  c.replace(at, 12, "\r\nSEARCH=0\r\n");
  plain.write("ZEM.CFG", c);
  int exact = 0;
  for (const auto& q : set) {
    zem::ScriptedPlatform machine{plain.path()};
    zem::App app(machine.platform());
    std::ostringstream out, err;
    zem::answer(app, q.text, "DEMO", out, err, zem::AskOutput::kPlain);
    exact += right_answer(out.str(), q);
  }

  std::cout << "demo question set: SEARCH=0 " << exact << "/" << set.size() << ", SEARCH=1 " << ranked << "/"
            << set.size() << "\nmissed with SEARCH=1:\n" << misses;
  EXPECT_GE(ranked * 10, static_cast<int>(set.size()) * 9) << "missed:\n" << misses;
}

TEST(DemoQuestions, PickListForAtMostOneQuestionInFive) {
  const auto set = question_set();
  ASSERT_GE(set.size(), 80u);
  zem::ScriptedPlatform machine{std::filesystem::path(ZEM_DEMO_DIR)};
  zem::App app(machine.platform());
  ASSERT_FALSE(zem::prepare(app, "DEMO").has_value());
  ASSERT_EQ(app.config.settings.SEARCH, 1);
  std::size_t asked = 0;
  std::string which;
  for (const auto& q : set) {
    app.query.askline = q.text;
    zem::normalise(app.query);
    zem::keep_words_ranked(app);
    const zem::Ranking r = zem::rank_kept(app);
    if (!r.topics.empty() && !r.clear) {
      ++asked;
      which += "  " + q.text + "\n";
    }
  }
  std::cout << "pick list for " << asked << " of " << set.size() << " questions:\n" << which;
  EXPECT_LE(asked * 5, set.size()) << which;
}

TEST(DemoBase, ConfigurationNamesTheBase) {
  // Without a name, ZEM.CFG's DB setting opens the demo.
  const auto r = in_demo("../zem --ask 'print a file'");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("lp report.pdf"), std::string::npos) << r.out;

  std::ifstream cfg(ZEM_DEMO_DIR "/ZEM.CFG", std::ios::binary);
  std::stringstream text;
  text << cfg.rdbuf();
  EXPECT_NE(text.str().find("\r\nDB=DEMO\r\n"), std::string::npos);
}

TEST(DemoBase, CheckFindsNothing) {
  const auto r = in_demo("'" ZEMC_BINARY "' check DEMO");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

// Output that never reached its file is a failure with a reason, not a
// success with part of the answer missing.
TEST(DemoBase, OutputThatCannotBeWrittenFails) {
  for (const char* command :
       {"../zem --ask 'print a file' DEMO", "../zem --help", "'" ZEMC_BINARY "' dump DEMO"}) {
    // Standard error comes through the pipe, standard output goes to a full disk.
    const auto r = in_demo(std::string("{ ") + command + " 2>&1 >/dev/full; }");
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.out.find("cannot write to standard output: No space left on device"), std::string::npos)
        << command << " said:\n" << r.out;
  }
}

TEST(DemoBase, ProgramAndPictureLinksAreShipped) {
  const auto r = in_demo("test -x DATE.BAT && wc -c < KEYS.SCR");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "4007\n");
}

}  // namespace
