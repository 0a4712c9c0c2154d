// The configuration file: text lines, settings, numbers, the error paths
// and the colour set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "config/colors.h"
#include "config/loadcfg.h"
#include "text/number.h"
#include "screen/window.h"
#include "temp_dir.h"

namespace zem {
namespace {

using namespace std::string_literals;
using testing::TempDir;

// 15 messages and 10 help lines, "M1".."M15" and "H1".."H10", then the settings.
std::string cfg_text(const std::vector<std::string>& settings = {}, std::string_view eol = "\r\n") {
  std::string t;
  for (int i = 1; i <= 15; ++i) t += "\"M" + std::to_string(i) + "\"" + std::string(eol);
  for (int i = 1; i <= 10; ++i) t += "\"H" + std::to_string(i) + "\"" + std::string(eol);
  for (const auto& s : settings) t += s + std::string(eol);
  return t;
}

struct Loaded {
  Config config;
  CfgLoad result;
};

Loaded load(std::string_view text, std::string command_db = "") {
  TempDir dir;
  dir.write("ZEM.CFG", text);
  Loaded l;
  l.config.settings.DB = command_db;
  l.result = loadcfg(l.config, DosFiles(dir.path()), {});
  return l;
}

TEST(NumberValue, DecimalBasedAndRounded) {
  const struct {
    std::string text;
    int want;
  } cases[] = {
      {"14", 14}, {" 14", 14}, {"1 4", 14}, {"1\t4\r\n", 14}, {"&HE", 14}, {"&he", 14},
      {"&H1e", 30}, {"&O17", 15}, {"&o17", 15}, {"&17", 15}, {"&8", 0}, {"&H", 0}, {"&", 0},
      {"& H1", 0},  // no blanks after the ampersand
      {" &H10", 16}, {"14.5", 14}, {"15.5", 16}, {"2.5", 2}, {"3.5", 4}, {"-2.5", -2},
      {"-3.5", -4}, {"2.51", 3}, {"2.49", 2}, {"2.5000001", 3}, {"- 7", -7}, {"+7", 7},
      {"red", 0}, {"", 0}, {".", 0}, {"--5", 0}, {".5", 0}, {"1.5.9", 2}, {"12abc", 12},
      {"-0.4", 0},
      // Outside the 16-bit range: the low 16 bits.
      {"65535", -1}, {"65550", 14}, {"-65537", -1}, {"40000", -25536}, {"&H1000E", 14},
      {"123456789012345678901234567890", 2770},
  };
  for (const auto& c : cases) EXPECT_EQ(number_value(c.text), c.want) << '"' << c.text << '"';
}

TEST(Loadcfg, CommentsTextLinesAndDefaults) {
  std::string text = "' a comment first\r\n'\r\n" + cfg_text();
  // A comment between text lines is not counted.
  text.insert(text.find("\"M3\""), "'between\r\n");
  const Loaded l = load(text);
  ASSERT_EQ(l.result.status, CfgLoad::Status::kLoaded);
  EXPECT_EQ(l.config.msg(1), "M1");
  EXPECT_EQ(l.config.msg(3), "M3");
  EXPECT_EQ(l.config.msg(15), "M15");
  EXPECT_EQ(l.config.helptab[10], "H10");
  EXPECT_EQ(l.config.helpw, 3);
  EXPECT_EQ(l.config.helpn, 10);
  const Settings& s = l.config.settings;
  EXPECT_EQ(s.SOUND, -1);
  EXPECT_EQ(s.CLS, 0);
  EXPECT_EQ(s.F_MAIN, 0);
  EXPECT_EQ(s.B_KEYH, 0);
  EXPECT_EQ(s.DB, "");
  EXPECT_EQ(s.TITLE, "");
}

TEST(Loadcfg, TextLinesLoseFirstAndLastCharacterAndAreCut) {
  std::string text = cfg_text();
  auto replace = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  replace("\"M8\"", "\"\"");                          // empty farewell
  replace("\"M2\"", "\"Say \"hi\"\"  ");              // closing quote then two blanks
  replace("\"M4\"", "x" + std::string(80, 'm') + "x");
  replace("\"H2\"", "'" + std::string(80, 'h') + "'");  // begins with an apostrophe: a comment
  replace("\"H3\"", "|" + std::string(80, 'h') + "|");
  text += "\"H11\"\r\n";  // takes the place of the line that became a comment
  const Loaded l = load(text);
  EXPECT_EQ(l.config.msg(8), "");
  EXPECT_EQ(l.config.msg(2), "Say \"hi\"\" ");
  EXPECT_EQ(l.config.msg(4), std::string(76, 'm'));
  EXPECT_EQ(l.config.helptab[2], std::string(72, 'h'));
  EXPECT_EQ(l.config.helptab[10], "H11");
  EXPECT_EQ(l.config.helpw, 72);
  EXPECT_EQ(l.result.status, CfgLoad::Status::kLoaded);
}

TEST(Loadcfg, Settings) {
  const struct {
    std::vector<std::string> lines;
    std::string command_db;
    bool cfgerr;
    int f_main, sound, cls;
    std::string db, title;
  } cases[] = {
      {{"f_main=14"}, "", false, 14, -1, 0, "", ""},
      {{"F_MAIN = 14"}, "", true, 0, -1, 0, "", ""},   // the key is not trimmed
      {{" F_MAIN=14"}, "", true, 0, -1, 0, "", ""},
      {{"F_MAIN= 14"}, "", false, 14, -1, 0, "", ""},
      {{"F_MAIN=&HE", "F_MAIN=15.5"}, "", false, 16, -1, 0, "", ""},  // the last wins
      {{"F_MAIN=red"}, "", false, 0, -1, 0, "", ""},
      {{"F_MAIN=9", "F_MAIN="}, "", false, 0, -1, 0, "", ""},
      {{"TITLE=A=B"}, "", false, 0, -1, 0, "", "A=B"},
      {{"TITLE=one", "title=two "}, "", false, 0, -1, 0, "", "two "},
      {{"SOUND=no"}, "", false, 0, 0, 0, "", ""},
      {{"SOUND=N", "SOUND=Y"}, "", false, 0, 0, 0, "", ""},  // never switched on again
      {{"SOUND=Y"}, "", false, 0, -1, 0, "", ""},
      {{"SOUND=0"}, "", false, 0, -1, 0, "", ""},
      {{"SOUND="}, "", false, 0, -1, 0, "", ""},
      {{"CLS=0"}, "", false, 0, -1, -1, "", ""},
      {{"CLS="}, "", false, 0, -1, -1, "", ""},
      {{"CLS=yes", "CLS=no"}, "", false, 0, -1, 0, "", ""},
      {{"DB=", "DB=FIRST.DAT", "DB=SECOND"}, "", false, 0, -1, 0, "FIRST.DAT", ""},
      {{"DB=OTHER"}, "MINE", false, 0, -1, 0, "MINE", ""},
      {{"", "'comment", "F_MAIN=3"}, "", false, 3, -1, 0, "", ""},  // empty lines skipped
      {{"   "}, "", true, 0, -1, 0, "", ""},                        // blanks have no "="
      {{"F_MAIN=2", "NONSENSE", "F_MAIN=5"}, "", true, 2, -1, 0, "", ""},  // stops at the bad line
      {{"COLOUR=5", "F_MAIN=5"}, "", true, 0, -1, 0, "", ""},
      {{"F_MAIN\0=5"s}, "", true, 0, -1, 0, "", ""},
  };
  for (const auto& c : cases) {
    const Loaded l = load(cfg_text(c.lines), c.command_db);
    const std::string what = c.lines.back();
    EXPECT_EQ(l.result.cfgerr(), c.cfgerr) << what;
    const Settings& s = l.config.settings;
    EXPECT_EQ(s.F_MAIN, c.f_main) << what;
    EXPECT_EQ(s.SOUND, c.sound) << what;
    EXPECT_EQ(s.CLS, c.cls) << what;
    EXPECT_EQ(s.DB, c.db) << what;
    EXPECT_EQ(s.TITLE, c.title) << what;
  }
  // Every key of the table is known, in any case.
  for (const char* key : {"SOUND", "F_MAIN", "B_MAIN", "F_TMAIN", "B_TMAIN", "F_TREV", "B_TREV",
                          "F_DESK", "B_DESK", "F_TDESK", "B_TDESK", "F_DESKR", "B_DESKR", "CLS",
                          "DB", "TITLE", "F_WHELP", "B_WHELP", "F_THELP", "B_THELP", "F_KEY",
                          "B_KEY", "f_keyh", "b_keyh", "KEYS", "mouse"})
    EXPECT_FALSE(load(cfg_text({std::string(key) + "=1"})).result.cfgerr()) << key;
  const Loaded all = load(cfg_text({"b_keyh=7", "F_WHELP=&H1F", "B_TDESK=-1"}));
  EXPECT_EQ(all.config.settings.B_KEYH, 7);
  EXPECT_EQ(all.config.settings.F_WHELP, 31);
  EXPECT_EQ(all.config.settings.B_TDESK, -1);
}

// KEYS and MOUSE: absent, the program keeps its keys and has no mouse;
// the mouse follows KEYS unless MOUSE says otherwise. Like SEARCH, they
// take 0 or 1 and refuse anything else.
TEST(Loadcfg, KeysAndMouse) {
  const struct {
    std::vector<std::string> lines;
    bool modern, mouse;
  } cases[] = {
      {{}, false, false},
      {{"KEYS=0"}, false, false},
      {{"KEYS=1"}, true, true},
      {{"keys= 1"}, true, true},
      {{"KEYS=1", "MOUSE=0"}, true, false},
      {{"MOUSE=1"}, false, true},
      {{"MOUSE=1", "KEYS=0"}, false, true},
      {{"KEYS=1", "KEYS=0"}, false, false},  // the last wins
  };
  for (const auto& c : cases) {
    const Loaded l = load(cfg_text(c.lines));
    const std::string what = ::testing::PrintToString(c.lines);
    ASSERT_EQ(l.result.status, CfgLoad::Status::kLoaded) << what;
    EXPECT_EQ(l.config.settings.modern_keys(), c.modern) << what;
    EXPECT_EQ(l.config.settings.mouse(), c.mouse) << what;
  }
  for (const char* line : {"KEYS=2", "KEYS=yes", "KEYS=", "MOUSE=-1", "MOUSE=on"}) {
    const Loaded l = load(cfg_text({line}));
    EXPECT_TRUE(l.result.cfgerr()) << line;
    EXPECT_NE(l.result.why.find("takes 0 or 1"), std::string::npos) << line << ": " << l.result.why;
  }
}

TEST(Loadcfg, LineEndsDoNotMatter) {
  for (std::string_view eol : {"\r\n", "\n"}) {
    std::string text = cfg_text({"TITLE=Help", "F_MAIN=4"}, eol);
    text.pop_back();  // no final line end
    if (eol == "\r\n") text.pop_back();
    const Loaded l = load(text);
    EXPECT_FALSE(l.result.cfgerr());
    EXPECT_EQ(l.config.msg(15), "M15");
    EXPECT_EQ(l.config.settings.TITLE, "Help");
    EXPECT_EQ(l.config.settings.F_MAIN, 4);
  }
}

TEST(Loadcfg, BadTextSectionsNameTheLine) {
  const struct {
    std::string text;
    int line;
  } cases[] = {
      {"\"M1\"\r\n\r\n", 2},                                  // an empty text line
      {"'c\r\n\"M1\"\r\nx\r\n", 3},                           // one character
      {cfg_text().substr(0, cfg_text().find("\"H4\"")), 19},  // ends inside the help lines
      {"", 1},
  };
  for (const auto& c : cases) {
    const Loaded l = load(c.text);
    EXPECT_EQ(l.result.status, CfgLoad::Status::kBadText) << c.text;
    EXPECT_EQ(l.result.line, c.line) << c.text;
    EXPECT_NE(l.result.file.find("ZEM.CFG"), std::string::npos);
  }
  const Loaded bad = load(cfg_text({"F_MAIN=1", "oops"}));
  EXPECT_EQ(bad.result.status, CfgLoad::Status::kBadSetting);
  EXPECT_EQ(bad.result.line, 27);
}

TEST(Loadcfg, WhereTheFileIsFound) {
  TempDir here, user;
  Config config;
  EXPECT_EQ(loadcfg(config, DosFiles(here.path()), {user.path()}).status, CfgLoad::Status::kMissing);

  // The current directory first, then the others in their order.
  TempDir base;
  user.write("ZEM.CFG", cfg_text({"TITLE=user"}));
  EXPECT_EQ(loadcfg(config, DosFiles(here.path()), {base.path(), user.path()}).status, CfgLoad::Status::kLoaded);
  EXPECT_EQ(config.settings.TITLE, "user");
  base.write("ZEM.CFG", cfg_text({"TITLE=base"}));
  EXPECT_EQ(loadcfg(config, DosFiles(here.path()), {base.path(), user.path()}).status, CfgLoad::Status::kLoaded);
  EXPECT_EQ(config.settings.TITLE, "base");
  here.write("zem.cfg", cfg_text({"TITLE=here"}));  // any case of the name
  EXPECT_EQ(loadcfg(config, DosFiles(here.path()), {base.path(), user.path()}).status, CfgLoad::Status::kLoaded);
  EXPECT_EQ(config.settings.TITLE, "here");
}

// A ZEM.CFG that is there but cannot be used is reported with its reason,
// never taken for a missing one (nor passed over for the user's). A
// huge one is refused without being read.
TEST(Loadcfg, AFileThatCannotBeUsedSaysWhy) {
  const struct {
    const char* what;
    std::function<void(const TempDir&)> make;
    CfgLoad::Status status;
    std::string why;
  } cases[] = {
      {"directory", [](const TempDir& d) { std::filesystem::create_directory(d / "ZEM.CFG"); },
       CfgLoad::Status::kUnreadable, "a directory"},
      {"fifo", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "zem.cfg").c_str(), 0600), 0); },
       CfgLoad::Status::kUnreadable, "not a regular file"},
      {"4 GiB", [](const TempDir& d) {
         d.write("ZEM.CFG", cfg_text());
         std::filesystem::resize_file(d / "ZEM.CFG", std::uintmax_t{4} << 30);
       },
       CfgLoad::Status::kTooLarge, "the file is larger than 1 MiB, which no configuration file needs"},
      {"1 MiB and a byte", [](const TempDir& d) {
         d.write("ZEM.CFG", cfg_text() + std::string((1 << 20) + 1 - cfg_text().size(), '\'')); },
       CfgLoad::Status::kTooLarge, "the file is larger than 1 MiB, which no configuration file needs"},
  };
  for (const auto& c : cases) {
    TempDir here, user;
    user.write("ZEM.CFG", cfg_text({"TITLE=user"}));
    c.make(here);
    Config config;
    const CfgLoad r = loadcfg(config, DosFiles(here.path()), {user.path()});
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.why, c.why) << c.what;
    EXPECT_EQ(std::filesystem::path(r.file).parent_path(), here.path()) << c.what;
    EXPECT_EQ(config.settings.TITLE, "") << c.what;
  }
  const Loaded exactly = load(cfg_text() + std::string((1 << 20) - cfg_text().size(), '\''));
  EXPECT_EQ(exactly.result.status, CfgLoad::Status::kLoaded);
}

// A byte-order mark before the first line is skipped: the comment it
// stands before stays a comment, and every line keeps its number.
TEST(Loadcfg, ByteOrderMarkIsSkipped) {
  const Loaded l = load("\xEF\xBB\xBF'comment\r\n" + cfg_text({"F_MAIN=1", "oops"}));
  EXPECT_EQ(l.config.msg(1), "M1");
  EXPECT_EQ(l.config.msg(15), "M15");
  EXPECT_EQ(l.result.status, CfgLoad::Status::kBadSetting);
  EXPECT_EQ(l.result.line, 28);
}

// An unknown key is named in the message with its controls made visible
// (an ESC sequence there would retitle and clear the terminal) and cut.
TEST(Loadcfg, UnknownKeyIsShownSafely) {
  const Loaded l = load(cfg_text({"\x1b]0;owned\x07\x1b[2J\x9b" + std::string(100, 'K') + "=1"}));
  EXPECT_EQ(l.result.status, CfgLoad::Status::kBadSetting);
  // CP437 155 is the cent sign, shown as itself; only the controls are escaped.
  EXPECT_EQ(l.result.why, "no setting is called \"^[]0;OWNED^G^[[2J\xc2\xa2" + std::string(65, 'K') + "...\"");
}

TEST(UserConfigDir, XdgFirstThenHome) {
  EXPECT_EQ(user_config_dir("/x", "/h"), std::filesystem::path("/x/zem"));
  EXPECT_EQ(user_config_dir("", "/h"), std::filesystem::path("/h/.config/zem"));
  EXPECT_EQ(user_config_dir(nullptr, "/h"), std::filesystem::path("/h/.config/zem"));
  EXPECT_EQ(user_config_dir(nullptr, nullptr), std::filesystem::path());
}

TEST(Setcolors, FormulasAndBlinkingMembers) {
  Config c;
  Settings& s = c.settings;
  s.F_MAIN = 14, s.B_MAIN = 1, s.F_DESK = 15, s.B_DESK = 3, s.F_THELP = 4, s.B_THELP = 7;
  s.F_KEYH = 20, s.B_KEYH = 2;
  setcolors(c);
  EXPECT_EQ(c.colors.A_MAIN, myattr(14, 1));
  EXPECT_EQ(c.colors.A_MAINBL, myattr(30, 1));
  EXPECT_EQ(c.colors.A_DESKBL, myattr(31, 3));
  EXPECT_EQ(c.colors.A_HINT, myattr(4, 3));
  EXPECT_EQ(c.colors.A_THELP, myattr(4, 7));
  EXPECT_EQ(c.colors.A_SHADOW, myattr(8, 0));
  EXPECT_EQ(c.colors.A_KEYH, myattr(20, 2));
  s.F_MAIN = 20;  // already blinking: +16 gives 36, the same colour without blinking
  setcolors(c);
  EXPECT_EQ(c.colors.A_MAINBL, myattr(4, 1));
}

}  // namespace
}  // namespace zem
