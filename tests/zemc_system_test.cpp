// zemc import-system and zem --setup on a small copy of this machine's
// documentation (two manual pages, one Info manual) in a scratch HOME: the
// base and ZEM.CFG written, pages and manuals linked across, a refresh
// formatting only the pages that changed (and those whose kept text is
// damaged) and giving the base a fresh import gives, a refresh with nothing to do keeping the base as it is, an
// interrupted setup leaving the old base and ZEM.CFG, the user's ZEM.CFG
// kept.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "zemc_import_rig.h"

namespace {

using namespace zemc::testing;
namespace fs = std::filesystem;

class Setup : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const auto* p : {"/usr/share/man/man1/expand.1.gz", "/usr/share/man/man1/ls.1.gz",
                          "/usr/share/info/coreutils.info.gz"})
      if (!fs::exists(p)) GTEST_SKIP() << p << " is not installed";
    fs::create_directories(root_ / "man/man1");
    fs::create_directories(root_ / "info");
    fs::create_directories(root_ / "elsewhere");
    fs::copy("/usr/share/man/man1/expand.1.gz", root_ / "man/man1");
    fs::copy("/usr/share/man/man1/ls.1.gz", root_ / "man/man1");
    fs::copy("/usr/share/info/coreutils.info.gz", root_ / "info");
  }

  std::string env() const {
    const auto r = root_.path().string();
    return "HOME=" + quoted(r + "/home") + " XDG_DATA_HOME=" + quoted(r + "/data") + " XDG_CONFIG_HOME=" +
           quoted(r + "/config") + " MANPATH=" + quoted(r + "/man") + " INFOPATH=" + quoted(r + "/info") + " ";
  }
  Outcome setup() const { return run_in(root_, env() + kZem + " --setup"); }

  // The pages the last run formatted, from zemc's summary.
  static int formatted(const Outcome& o) {
    std::smatch m;
    return std::regex_search(o.err, m, std::regex(R"(\((\d+) formatted\))")) ? std::stoi(m[1]) : -1;
  }

  // Every file of the base DIR/SYSTEM, by extension.
  std::map<std::string, std::string> base_files(const std::string& dir) const {
    std::map<std::string, std::string> out;
    for (const auto* ext : {".AX1", ".AX2", ".AX3", ".AX4", ".WL", ".RL", ".ADB", ".MK", ".FTX", ".SUM"})
      out[ext] = root_.read(dir + "/SYSTEM" + ext);
    return out;
  }

  static ino_t inode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  }

  TempDir root_;
};

// A page of this test's own, in two versions.
constexpr std::string_view kHello =
    ".TH HELLO 1\n.SH NAME\nhello \\- greet the user\n.SH DESCRIPTION\nSays hello.\n";
constexpr std::string_view kHelloAgain =
    ".TH HELLO 1\n.SH NAME\nhello \\- greet the whole world\n.SH DESCRIPTION\nSays hello to everyone.\n"
    ".SH SEE ALSO\n.BR ls (1)\n";

TEST_F(Setup, WritesTheBaseAndConfigurationThenRefreshesWhatChanged) {
  const auto first = setup();
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(formatted(first), 2) << first.err;
  const auto base = root_ / "data/zem/SYSTEM";
  const auto cfg = root_.read("config/zem/ZEM.CFG");
  EXPECT_NE(cfg.find("DB=" + base.string() + "\r\n"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find("\r\nSEARCH=1\r\n"), std::string::npos);
  EXPECT_NE(cfg.find("\r\nKEYS=1\r\n"), std::string::npos);
  const auto check = run_in(root_, kZemc + " check " + quoted(base.string()));
  EXPECT_EQ(check.status, 0) << check.out;

  // Pages and manuals in one base, linked across.
  const Base b(base);
  const auto index = joined(b.topic("MANUAL PAGES"));
  EXPECT_NE(index.find(" |expand|"), std::string::npos) << index;
  EXPECT_NE(index.find("\nInfo manuals\n |coreutils manual|"), std::string::npos) << index;
  EXPECT_LT(index.find("Info manuals"), index.find(" |expand|")) << "the manuals before the pages, which may be cut";
  const auto page = joined(b.topic("EXPAND"));
  EXPECT_NE(page.find("The Info manual tells more: |expand invocation|"), std::string::npos) << page;
  EXPECT_EQ(b.first_line("EXPAND INVOCATION"), "(coreutils)expand invocation");
  // A page's task of three content words or more is a phrase of it (the
  // built-in list's "ls: sort files by date newest first").
  EXPECT_EQ(b.first_line("SORT FILES DATE NEWEST").substr(0, 5), "LS(1)");

  // Any directory: the user's ZEM.CFG opens it.
  const auto asked = run_in(root_, "(cd elsewhere && " + env() + kZem + " --ask --plain 'expand invocation')");
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_TRUE(asked.out.starts_with("(coreutils)expand invocation")) << asked.out;
  // The pages are ranked as import-man ranks them: by name and section,
  // with their NAME line as the snippet.
  const auto listed = run_in(root_, "(cd elsewhere && " + env() + kZem + " --ask --list 'list directory contents')");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find(" ls(1) "), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("list directory contents"), std::string::npos) << listed.out;

  // Nothing changed: every page from what was kept.
  const auto again = setup();
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(formatted(again), 0) << again.err;

  // One page touched: that page alone; the user's own ZEM.CFG stays.
  const auto ls = root_ / "man/man1/ls.1.gz";
  fs::last_write_time(ls, fs::last_write_time(ls) + std::chrono::seconds(5));
  root_.write("config/zem/ZEM.CFG", "mine\r\n");
  const auto touched = setup();
  ASSERT_EQ(touched.status, 0) << touched.err;
  EXPECT_EQ(formatted(touched), 1) << touched.err;
  EXPECT_EQ(root_.read("config/zem/ZEM.CFG"), "mine\r\n");
}

TEST_F(Setup, ARefreshKeepsAnUnchangedBaseAndOtherwiseWritesWhatAFreshImportWrites) {
  root_.write("man/man1/hello.1", kHello);
  ASSERT_EQ(setup().status, 0);
  const auto adb = root_ / "data/zem/SYSTEM.ADB";
  const auto before = inode(adb);
  const auto again = setup();
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("nothing changed since the last import"), std::string::npos) << again.err;
  EXPECT_EQ(inode(adb), before) << "the base is not written again";

  struct Change {
    const char* what;
    std::function<void()> make;
    int formatted;
  };
  const Change changes[] = {
      {"a page's text", [&] { root_.write("man/man1/hello.1", kHelloAgain); }, 1},
      {"a page removed", [&] { fs::remove(root_ / "man/man1/hello.1"); }, 0},
      {"a file of the base removed", [&] { fs::remove(root_ / "data/zem/SYSTEM.FTX"); }, 0},
      {"a page added", [&] { root_.write("man/man1/hello.1", kHello); }, 1},
      {"every kept page damaged (and a file of the base removed, so that there is work)",
       [&] {
         for (const auto& e : fs::directory_iterator(root_ / "data/zem/rendered"))
           if (e.path().filename() != "last-import") fs::resize_file(e.path(), fs::file_size(e.path()) - 1);
         fs::remove(root_ / "data/zem/SYSTEM.FTX");
       },
       3},
  };
  int n = 0;
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.make();
    const auto refreshed = setup();
    ASSERT_EQ(refreshed.status, 0) << refreshed.err;
    EXPECT_EQ(refreshed.err.find("nothing changed"), std::string::npos) << refreshed.err;
    EXPECT_EQ(formatted(refreshed), c.formatted) << refreshed.err;
    const auto fresh = "fresh" + std::to_string(++n);
    fs::create_directories(root_ / fresh);
    const auto made = run_in(root_, env() + kZemc + " import-system -o " + fresh + "/SYSTEM");
    ASSERT_EQ(made.status, 0) << made.err;
    const auto want = base_files(fresh);
    const auto got = base_files("data/zem");
    for (const auto& [ext, bytes] : want) EXPECT_TRUE(got.at(ext) == bytes) << ext << " differs from a fresh import's";
  }
}

TEST_F(Setup, StoppedItLeavesTheOldBaseAndConfigurationAndTheNextRunWorks) {
  ASSERT_EQ(setup().status, 0);
  fs::create_directories(root_ / "bin");
  root_.write("bin/groff", "#!/bin/sh\n: > \"$ZEM_TEST_MARK\"\nexec sleep 120\n");
  fs::permissions(root_ / "bin/groff", fs::perms::owner_all);
  for (const auto* signal : {"TERM", "KILL"}) {
    SCOPED_TRACE(signal);
    const auto base = base_files("data/zem");
    const auto cfg = root_.read("config/zem/ZEM.CFG");
    // The next run stops in the formatter of the page that changed, and
    // every process of the setup is stopped there.
    const auto ls = root_ / "man/man1/ls.1.gz";
    fs::last_write_time(ls, fs::last_write_time(ls) + std::chrono::seconds(5));
    fs::remove(root_ / "formatting");
    const auto stopped = run_in(
        root_, "(" + env() + "ZEM_TEST_MARK=\"$PWD/formatting\" PATH=\"$PWD/bin:$PATH\" setsid sh -c 'echo $$ > group; "
                       "exec \"$0\" --setup' " + kZem + " & i=0; while [ ! -e formatting ] && [ $i -lt 600 ]; do " +
                       "sleep 0.1; i=$((i+1)); done; kill -" + signal + " -$(cat group); wait)");
    ASSERT_TRUE(fs::exists(root_ / "formatting")) << stopped.err;
    EXPECT_TRUE(base_files("data/zem") == base) << "the old base stays as it was";
    EXPECT_EQ(root_.read("config/zem/ZEM.CFG"), cfg);
    const auto asked = run_in(root_, env() + kZem + " --ask --plain 'expand invocation'");
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_TRUE(asked.out.starts_with("(coreutils)expand invocation")) << asked.out;

    // Nothing left behind spoils the next run: it formats the changed
    // page alone and makes a whole base.
    const auto next = setup();
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(formatted(next), 1) << next.err;
    const auto check = run_in(root_, kZemc + " check " + quoted((root_ / "data/zem/SYSTEM").string()));
    EXPECT_EQ(check.status, 0) << check.out;
  }
}

TEST_F(Setup, WithoutZemcItSaysSoAndWritesNothing) {
  // A copy of zem alone, and a PATH without zemc.
  fs::copy(ZEM_BINARY, root_ / "zem");
  const auto r = run_in(root_, env() + "PATH=/nonexistent ./zem --setup");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("needs zemc"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(root_ / "config/zem/ZEM.CFG"));
}

}  // namespace
