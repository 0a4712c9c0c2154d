// The zemc command line: usage conventions, exit statuses, a failed build
// writing nothing, and screen images.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "core/scratch_dir.h"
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
      {"--help", 0, "Usage: zemc build SOURCE... [--thesaurus FILE]... [--tasks FILE]... -o NAME\n", ""},
      {"build --help", 0, "Usage: zemc", ""},
      {"--version", 0, "zemc " ZEM_VERSION "\nhelp base format ", ""},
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
      {"build missing.zh --output", 2, "", "option --output needs a name"},
      {"check --output=X A", 2, "", "check takes no -o"},
      {"dump -- --help", 2, "", "no database --help"},  // "--" ends the options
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

// The files of a base, by extension, as they are on disk.
std::map<std::string, std::string> base_files(const TempDir& dir, const std::string& name) {
  std::map<std::string, std::string> out;
  for (const char* ext : {".AX1", ".AX2", ".AX3", ".AX4", ".WL", ".RL", ".ADB", ".MK", ".SUM"})
    if (std::filesystem::is_regular_file(dir / (name + ext))) out[ext] = dir.read(name + ext);
  return out;
}

// An install that fails half-way (a directory where the synonym list
// should go) puts every file it had replaced back: the old base stays
// whole, its manifest with it.
TEST(ZemcCli, FailedInstallPutsTheOldBaseBack) {
  TempDir dir;
  dir.write("v1.zh", "@default one\n@topic one\nThe first build.\n");
  dir.write("v2.zh", "@synonym uno one\n@topic one\n@phrase two words\nThe second build, longer.\n");
  ASSERT_EQ(zemc(dir, "build v1.zh -o HELP").status, 0);
  const auto v1 = base_files(dir, "HELP");
  ASSERT_EQ(v1.size(), 9u);
  std::filesystem::remove(dir / "HELP.RL");
  std::filesystem::create_directories(dir / "HELP.RL" / "kept");
  auto before = v1;
  before.erase(".RL");

  const auto r = zemc(dir, "build v2.zh -o HELP");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("HELP.RL: a directory is in the way"), std::string::npos) << r.err;
  EXPECT_EQ(base_files(dir, "HELP"), before);
  int hidden = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) hidden += e.path().filename().string()[0] == '.';
  EXPECT_EQ(hidden, 0);

  // Once the way is clear the new base goes in whole, manifest last.
  std::filesystem::remove_all(dir / "HELP.RL");
  ASSERT_EQ(zemc(dir, "build v2.zh -o HELP").status, 0);
  const auto v2 = base_files(dir, "HELP");
  EXPECT_EQ(v2.count(".MK"), 0u);
  EXPECT_EQ(zemc(dir, "check HELP").out, "");
  EXPECT_NE(v2.at(".SUM").find(".RL 46 "), std::string::npos) << v2.at(".SUM");
}

// A build ended by Ctrl+C or SIGTERM while its private directory exists
// removes the directory first, then ends by that signal.
TEST(ZemcCli, EndingSignalsLeaveNoScratchDirectory) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
      {
        zemc::ScratchDir scratch(dir.path());
        if (!scratch.ok()) ::_exit(3);
        ::raise(sig);
      }
      ::_exit(0);  // not reached: the signal is let through as the directory goes
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << ": status " << status;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0) << sig;
  }
}

// A build killed outright (SIGKILL) leaves its private directory behind;
// the next build into that directory removes it and says so, but never
// one a running build still holds.
TEST(ZemcCli, ABuildRemovesScratchDirectoriesOfStoppedRuns) {
  TempDir dir;
  dir.write("a.zh", "@topic a\nA.\n");
  std::filesystem::create_directories(dir / ".zemc-gone01" / "new");
  dir.write(".zemc-gone01/new/HELP.ADB", std::string(780, 'x'));
  std::filesystem::create_directory(dir / ".zemc-busy01");
  const int held = ::open((dir / ".zemc-busy01").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as the run that made it holds it
  const auto r = zemc(dir, "build a.zh -o HELP");
  ::close(held);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / ".zemc-gone01"));
  EXPECT_TRUE(std::filesystem::exists(dir / ".zemc-busy01"));
  EXPECT_NE(r.err.find("zemc: removed ./.zemc-gone01, left by a run that was stopped"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("busy"), std::string::npos) << r.err;
}

// Builds into one directory wait for each other, and the one waiting says
// so: two builds of a base at once never leave it mixed.
TEST(ZemcCli, BuildsWaitForEachOther) {
  TempDir dir;
  dir.write("a.zh", "@topic a\nA.\n");
  dir.write("b.zh", "@topic b\n@phrase bee\nB, a longer line.\n");
  ASSERT_EQ(zemc(dir, "build a.zh -o HELP").status, 0);
  const auto a = base_files(dir, "HELP");

  const int held = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // not the build's to hold
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::string cmd = "cd '" + dir.path().string() + "' && exec '" ZEMC_BINARY "' build b.zh -o HELP 2>wait.txt";
  FILE* build = ::popen(cmd.c_str(), "r");
  ASSERT_NE(build, nullptr);
  // Until it says it waits (a minute at most: then it does not).
  for (int i = 0; i < 6000 && dir.read("wait.txt").find("waiting for another build") == std::string::npos; ++i)
    ::usleep(10'000);
  EXPECT_NE(dir.read("wait.txt").find("waiting for another build"), std::string::npos);
  EXPECT_EQ(base_files(dir, "HELP"), a);  // nothing touched while it waits
  ::close(held);
  EXPECT_EQ(::pclose(build), 0);
  EXPECT_NE(base_files(dir, "HELP"), a);
  EXPECT_EQ(zemc(dir, "check HELP").out, "");

  // Pairs at once: each time the base is one build or the other, whole.
  std::map<std::string, std::string> refs[2];
  for (int k = 0; k < 2; ++k) {
    TempDir ref;
    ref.write("s.zh", dir.read(k == 0 ? "a.zh" : "b.zh"));
    ASSERT_EQ(zemc(ref, "build s.zh -o HELP").status, 0);
    refs[k] = base_files(ref, "HELP");
  }
  for (int round = 0; round < 10; ++round) {
    ASSERT_EQ(std::system(("cd '" + dir.path().string() + "' && { '" ZEMC_BINARY "' build a.zh -o HELP & '" ZEMC_BINARY
                           "' build b.zh -o HELP 2>/dev/null; wait; }")
                              .c_str()),
              0);
    const auto got = base_files(dir, "HELP");
    EXPECT_TRUE(got == refs[0] || got == refs[1]) << "round " << round;
  }
}

TEST(ZemcCli, WarningsDoNotStopTheBuild) {
  TempDir dir;
  dir.write("w.zh", "@topic a\nsee |nowhere|\n");
  const auto r = zemc(dir, "build w.zh -o W");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "w.zh:2:6: warning: link target \"NOWHERE\" is no phrase of any topic\n");
  EXPECT_TRUE(std::filesystem::exists(dir / "W.ADB"));
}

// Task files, like thesauri, are told apart from the sources: an error in
// one, or a task for no topic, writes nothing.
TEST(ZemcCli, BuildTasks) {
  TempDir dir;
  dir.write("a.zh", "@topic copy files\nCopy.\n");
  dir.write("good.txt", "copy files: duplicate a document\n");
  dir.write("bad.txt", "copy files: fine\nno colon\n");
  dir.write("none.txt", "copy files: fine\nmove files: nowhere\n");
  const struct {
    const char* args;
    int status;
    const char* err;
  } cases[] = {
      {"build a.zh --tasks good.txt -o GOOD", 0, ""},
      {"build a.zh --tasks bad.txt -o BAD", 1,
       "bad.txt:2:1: error: a task is: name: task in plain words\nzemc: errors in the tasks; nothing written\n"},
      {"build a.zh --tasks none.txt -o NONE", 1,
       "none.txt:2:1: error: no topic has the phrase \"MOVE FILES\"\nzemc: errors in the tasks; nothing written\n"},
      {"build a.zh --tasks missing.txt -o MISSING", 2,
       "missing.txt: error: cannot be read\nzemc: errors in the tasks; nothing written\n"},
  };
  for (const auto& c : cases) {
    const auto r = zemc(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "GOOD.FTX"));
  for (const char* name : {"BAD.ADB", "NONE.ADB", "MISSING.ADB"}) EXPECT_FALSE(std::filesystem::exists(dir / name));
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
            "a.ADB: line 1 column 6: the link \"B\" is in no phrase index (following it ends the viewing)\n"
            "a.ADB: 7 bytes, CRC-32 baa67924, where a.SUM says 78 bytes, CRC-32 f694bbc7: mixed from two builds, or "
            "changed since the build (zem will not start)\n");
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
