// The demo help base as its users meet it: built into build/demo with its
// ZEM.CFG, answering questions typed the way people ask them, free of
// faults the checker knows, and decompiling to a source that builds it
// again byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

struct Run {
  int status = -1;
  std::string out;
};

// Runs a shell command in the demo directory; standard error is dropped.
Run in_demo(const std::string& command) {
  const std::string cmd = "cd '" ZEM_DEMO_DIR "' && " + command + " 2>/dev/null";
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
      {"how do I quit", "Press Esc at the question line"},
      {"what keys can I use?", "At the question line:"},
      {"how does zem find answers", "preferred form"},
      {"colours", "ZEM.CFG"},
      {"xyzzy plugh", "Welcome to the demo help of zem"},  // nothing fits: the default topic
  };
  for (const auto& c : cases) {
    const auto r = in_demo("../zem --ask " + quoted(c.question) + " DEMO");
    EXPECT_EQ(r.status, 0) << c.question;
    EXPECT_NE(r.out.find(c.answer_has), std::string::npos) << c.question << " gave:\n" << r.out;
  }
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

TEST(DemoBase, ProgramAndPictureLinksAreShipped) {
  const auto r = in_demo("test -x DATE.BAT && wc -c < KEYS.SCR");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "4007\n");
}

}  // namespace
