// The settings of the ranked search: SEARCH read as a number and refused
// unless 0 or 1 (naming the line), the pick list's title and hint with
// their defaults, and the start-up failure a refused value leads to.
#include <gtest/gtest.h>

#include "app/startup.h"
#include "config/loadcfg.h"
#include "platform/scripted.h"
#include "query/db_writer.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

std::string cfg_text(const std::vector<std::string>& settings) {
  std::string t;
  for (int i = 1; i <= 15; ++i) t += "\"M" + std::to_string(i) + "\"\r\n";
  for (int i = 1; i <= 10; ++i) t += "\"H" + std::to_string(i) + "\"\r\n";
  for (const auto& s : settings) t += s + "\r\n";
  return t;
}

struct Loaded {
  Config config;
  CfgLoad result;
};

Loaded load(const std::vector<std::string>& settings) {
  TempDir dir;
  dir.write("ZEM.CFG", cfg_text(settings));
  Loaded l;
  l.result = loadcfg(l.config, DosFiles(dir.path()), {});
  return l;
}

TEST(SearchSetting, ReadAsANumberZeroOrOne) {
  const struct {
    std::vector<std::string> lines;
    int search;
  } cases[] = {
      {{}, 0},  // absent: the combination search
      {{"SEARCH=1"}, 1},
      {{"search=1"}, 1},
      {{"SEARCH= 1"}, 1},
      {{"SEARCH=1.0"}, 1},
      {{"SEARCH=&H1"}, 1},
      {{"SEARCH=0"}, 0},
      {{"SEARCH=1", "SEARCH=0"}, 0},  // the last line wins
      {{"SEARCH=0.5"}, 0},            // rounded half to even, as every number
  };
  for (const auto& c : cases) {
    const Loaded l = load(c.lines);
    EXPECT_EQ(l.result.status, CfgLoad::Status::kLoaded) << ::testing::PrintToString(c.lines) << ": " << l.result.why;
    EXPECT_EQ(l.config.settings.SEARCH, c.search) << ::testing::PrintToString(c.lines);
  }
}

TEST(SearchSetting, OtherValuesAreRefusedAtTheirLine) {
  for (const char* value : {"2", "-1", "yes", "", "  ", "11", "on"}) {
    const Loaded l = load({"F_MAIN=3", std::string("SEARCH=") + value, "F_MAIN=5"});
    EXPECT_EQ(l.result.status, CfgLoad::Status::kBadSetting) << value;
    EXPECT_TRUE(l.result.cfgerr()) << value;
    EXPECT_EQ(l.result.line, 27) << value;
    EXPECT_NE(l.result.why.find("SEARCH takes 0 or 1"), std::string::npos) << l.result.why;
    EXPECT_EQ(l.config.settings.F_MAIN, 3) << value;  // the lines after it are not read
    EXPECT_EQ(l.config.settings.SEARCH, 0) << value;
  }
}

TEST(SearchSetting, PickListTitleAndHint) {
  const Loaded defaults = load({});
  EXPECT_EQ(defaults.config.settings.PICKTITLE, "Which topic?");
  EXPECT_EQ(defaults.config.settings.PICKHINT, "Up Down choose  Enter open  Esc back");
  const Loaded set = load({"PICKTITLE= Welches Thema? ", "pickhint=A=B", "PICKTITLE="});
  EXPECT_EQ(set.result.status, CfgLoad::Status::kLoaded);
  EXPECT_EQ(set.config.settings.PICKTITLE, "");  // the last line wins: no title
  EXPECT_EQ(set.config.settings.PICKHINT, "A=B");
}

TEST(SearchSetting, ARefusedValueStopsStartUpWithMessage15) {
  TempDir dir;
  dir.write("ZEM.CFG", cfg_text({"SEARCH=2"}));
  DatabaseContent c;
  c.lines = {"x"};
  ASSERT_EQ(write_database(dir / "HELP", c), "");
  ScriptedPlatform machine(dir.path());
  App app(machine.platform());
  const auto failure = prepare(app, "HELP");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind, StartupFailure::Kind::kConfigSetting);
  EXPECT_EQ(failure->message, "M15");
  EXPECT_NE(failure->detail.find("SEARCH"), std::string::npos) << failure->detail;
}

}  // namespace
}  // namespace zem
