// The zemc command line: usage conventions, exit statuses, a failed build
// writing nothing, and screen images.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "temp_dir.h"

namespace {

using zem::testing::TempDir;

struct Run {
  int status = -1;
  std::string out, err;
};

// Runs zemc in dir with the arguments (shell words).
Run zemc(const TempDir& dir, const std::string& args) {
  const std::string cmd = "cd '" + dir.path().string() + "' && '" ZEMC_BINARY "' " + args + " >out.txt 2>err.txt";
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, dir.read("out.txt"), dir.read("err.txt")};
}

TEST(ZemcCli, UsageConventions) {
  TempDir dir;
  const struct {
    std::string args;
    int status;
    std::string out_starts, err_has;
  } cases[] = {
      {"--help", 0, "Usage: zemc build SOURCE... -o NAME\n", ""},
      {"build --help", 0, "Usage: zemc", ""},
      {"--version", 0, "zemc " ZEM_VERSION "\n", ""},
      {"", 2, "", "Try 'zemc --help'"},
      {"compile a.zh", 2, "", "unknown command compile"},
      {"build a.zh", 2, "", "build needs -o NAME"},
      {"build -o X", 2, "", "at least one source"},
      {"build a.zh -q -o X", 2, "", "unknown option -q"},
      {"build a.zh -o help.db", 2, "", "holds a period"},
      {"dump", 2, "", "dump needs one database NAME"},
      {"check A B", 2, "", "check needs one database NAME"},
      {"dump NONE", 2, "", "no database NONE"},
      {"build missing.zh -o X", 2, "", "missing.zh: error: cannot read the file"},
  };
  for (const auto& c : cases) {
    const auto r = zemc(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out.substr(0, c.out_starts.size()), c.out_starts) << c.args;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.args << "\n" << r.err;
  }
}

TEST(ZemcCli, FailedBuildLeavesTheOldDatabaseAlone) {
  TempDir dir;
  dir.write("good.zh", "@default hello\n@topic hello\nHello.\n");
  ASSERT_EQ(zemc(dir, "build good.zh -o HELP").status, 0);
  const std::string adb = dir.read("HELP.ADB");
  ASSERT_EQ(adb.size(), 78u);
  ASSERT_EQ(dir.read("HELP.MK"), "\"HELLO\"\r\n");

  dir.write("bad.zh", "@topic hello\nHello again.\n@topic other\n@phrase hello\n" + std::string(79, 'x') + "\n");
  const auto r = zemc(dir, "build bad.zh -o HELP");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "bad.zh:4:9: error: phrase \"HELLO\" already leads to the topic at bad.zh:1\n"
            "bad.zh:5:79: error: line is 79 columns wide; a topic line holds at most 78\n"
            "zemc: 2 errors; nothing written\n");
  EXPECT_EQ(dir.read("HELP.ADB"), adb);
  EXPECT_EQ(dir.read("HELP.MK"), "\"HELLO\"\r\n");
  // Nothing is left over from the attempt.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);

  // A rebuild without a default phrase takes the old one away.
  dir.write("plain.zh", "@topic hello\nHello.\n");
  EXPECT_EQ(zemc(dir, "build plain.zh -o HELP").status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "HELP.MK"));
}

// What a message echoes of the input reaches the terminal as text: an ESC
// sequence that would retitle or clear it, or a C1 control, is shown by
// name; a long input is cut. A source with errors on every line stops at
// 100 of them.
TEST(ZemcCli, MessagesShowControlsAndStopAfterAHundredErrors) {
  TempDir dir;
  dir.write("ctl.zh", "@\x1b]0;owned\x07" + std::string(200, 'x') + "\n@topic a\nC1 \xc2\x9b" "2J here\n");
  auto r = zemc(dir, "build ctl.zh -o C");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ctl.zh:1:1: error: unknown directive @^[]0;owned^G" + std::string(70, 'x') + "... (known:"),
            std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ctl.zh:3:4: error: '\\x9b' (U+009B) has no code page 437 form"), std::string::npos) << r.err;

  r = zemc(dir, "'build\x1b[2J' x");
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("unknown command build^[[2J"), std::string::npos) << r.err;

  std::string many;
  for (int i = 0; i < 150; ++i) many += "text outside\n";
  dir.write("many.zh", many);
  r = zemc(dir, "build many.zh -o M");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 101) << r.err;
  EXPECT_NE(r.err.find("many.zh:100:1: error: text outside a topic"), std::string::npos);
  EXPECT_EQ(r.err.find("many.zh:101:1"), std::string::npos);
  EXPECT_NE(r.err.find("zemc: too many errors; stopped after 100; nothing written\n"), std::string::npos) << r.err;
}

TEST(ZemcCli, WarningsDoNotStopTheBuild) {
  TempDir dir;
  dir.write("w.zh", "@topic a\nsee |nowhere|\n");
  const auto r = zemc(dir, "build w.zh -o W");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "w.zh:2:6: warning: link target \"NOWHERE\" is no phrase of any topic\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "W.ADB"));
}

TEST(ZemcCli, DumpExitStatusTellsWhetherItRoundTrips) {
  TempDir dir;
  dir.write("a.zh", "@topic a\nA.\n");
  ASSERT_EQ(zemc(dir, "build a.zh -o A").status, 0);
  auto r = zemc(dir, "dump A.ADB");  // an extension on the name is dropped
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("@topic\n@phrase A\nA.\n"), std::string::npos) << r.out;

  dir.write("A.WL", dir.read("A.WL") + dir.read("A.WL"));
  r = zemc(dir, "dump A");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zemc: will not round-trip: A.WL holds the key \"A\" more than once"), std::string::npos) << r.err;

  // A default-phrase file that is there but cannot be read: a source
  // without its @default would build another help base.
  std::filesystem::create_directory(dir / "A.MK");
  r = zemc(dir, "dump A");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "zemc: cannot read A.MK: a directory\n");
}

TEST(ZemcCli, CheckExitStatusTellsWhetherAnythingWasFound) {
  TempDir dir;
  dir.write("a.zh", "@topic a\nsee |a|\n");
  ASSERT_EQ(zemc(dir, "build a.zh -o A").status, 0);
  auto r = zemc(dir, "check A");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  dir.write("A.ADB", "see |b|");
  r = zemc(dir, "check a");  // the files are found case-insensitively, as zem finds them
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "a.ADB: 7 bytes is not a whole number of 78-byte lines (the last line is partial)\n"
            "a.ADB: line 1 column 6: the link \"B\" is in no phrase index (following it ends the viewing)\n");
}

TEST(ZemcCli, ScreenImages) {
  TempDir dir;
  dir.write("logo.txt",
            "@# a test card\n"
            "@text\n"
            "AB\n"
            "@@\xE2\x95\x94\n"  // a row that begins with "@", then the double frame corner
            "@foreground\n"
            "E 1\n"
            "@background\n"
            "1\n"
            "\n"
            "9\n");
  ASSERT_EQ(zemc(dir, "screen logo.txt -o LOGO.SCR").status, 0);
  const std::string img = dir.read("LOGO.SCR");
  ASSERT_EQ(img.size(), 7u + 4000u);
  EXPECT_EQ(img.substr(7, 6), std::string("A\x1E" "B\x07 \x01", 6));
  EXPECT_EQ(img.substr(7 + 160, 4), std::string("@\x07\xC9\x07", 4));
  EXPECT_EQ(img.substr(7 + 320, 2), std::string(" \x97", 2));  // background 9: blue, blinking
  EXPECT_EQ(img.substr(7 + 3998, 2), std::string(" \x07", 2));

  const struct {
    std::string source;
    std::string error;
  } bad[] = {
      {"@text\n" + std::string(81, 'x') + "\n", "bad.txt:2:81: error: row is 81 columns wide"},
      {"@foreground\n12G\n", "bad.txt:2:3: error: a colour is a hexadecimal digit"},
      {"@text\n" + std::string(26, '\n') + "x\n", "bad.txt:28:1: error: a screen has 25 rows"},
      {"hello\n", "bad.txt:1:1: error: rows before @text"},
      {"@txt\n", "bad.txt:1:1: error: unknown line @txt"},
  };
  for (const auto& b : bad) {
    dir.write("bad.txt", b.source);
    const auto r = zemc(dir, "screen bad.txt -o BAD.SCR");
    EXPECT_EQ(r.status, 1) << b.error;
    EXPECT_EQ(r.err.substr(0, b.error.size()), b.error);
    EXPECT_FALSE(std::filesystem::exists(dir / "BAD.SCR"));
  }
}

}  // namespace
