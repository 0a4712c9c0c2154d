// zemc import-system and zem --setup on a small copy of this machine's
// documentation (two manual pages, one Info manual) in a scratch HOME: the
// base and ZEM.CFG written, pages and manuals linked across, a refresh
// formatting only the pages that changed, the user's ZEM.CFG kept.
#include <gtest/gtest.h>

#include <fstream>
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

  TempDir root_;
};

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

  // Any directory: the user's ZEM.CFG opens it.
  const auto asked = run_in(root_, "(cd elsewhere && " + env() + kZem + " --ask --plain 'expand invocation')");
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_TRUE(asked.out.starts_with("(coreutils)expand invocation")) << asked.out;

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

TEST_F(Setup, WithoutZemcItSaysSoAndWritesNothing) {
  // A copy of zem alone, and a PATH without zemc.
  fs::copy(ZEM_BINARY, root_ / "zem");
  const auto r = run_in(root_, env() + "PATH=/nonexistent ./zem --setup");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("needs zemc"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(root_ / "config/zem/ZEM.CFG"));
}

}  // namespace
