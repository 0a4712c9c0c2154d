// A topic with today's keys (KEYS=1) beside the keys it has always had:
// paging, links by Tab, back and out, searching the text, the help window
// only when asked for; and the mouse, which both kinds of keys share.
#include <gtest/gtest.h>

#include "key_script.h"
#include "platform/scan_codes.h"
#include "viewer/page.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::kEsc;
using testing::script;
using testing::ViewerRig;
namespace attr = testing::attr;
using namespace scan;

constexpr int kDeskR = 0x4E;  // the highlight of a match (A_DESKR)
constexpr int kTDesk = 0x3F;

struct TodayRig : ViewerRig {
  explicit TodayRig(bool today = true) {
    app.config.settings.KEYS = today ? 1 : 0;
    app.config.colors.A_DESKR = kDeskR;
    app.config.colors.A_TDESK = kTDesk;
    app.config.settings.F_TDESK = 15;
    app.config.settings.B_TDESK = 3;
  }
  int helps() const {
    int n = 0;
    for (const auto& s : display.waits) n += s.text(7).find("Arrows move") != std::string::npos;
    return n;
  }
};

TEST(TodayKeys, PagingThroughA45LineTopic) {
  // The topic starts at record 11; offsets are from its first line.
  const struct {
    const char* keys;
    int top;  // first topic line on the page, from 1
  } cases[] = {
      {" ", 21},          {"  ", 26},           {"   ", 26},         {"<PGDN>", 21},
      {"G", 26},          {"<END>", 26},        {"Gb", 6},            {"Gbb", 1},
      {"G<PGUP>", 6},     {"Gg", 1},            {"G<HOME>", 1},       {"<DOWN><DOWN>", 3},
      {"<DOWN><UP><UP>", 1},
  };
  for (const auto& c : cases) {
    TodayRig rig;
    rig.topicbase(testing::numbered(60));
    script(rig.keys(), c.keys);
    rig.keys().key(kEsc);
    rig.open(11, 45);
    const int record = 10 + c.top;
    EXPECT_EQ(rig.app.view.topline, record) << c.keys;
    EXPECT_EQ(rig.screen().text(2, 2, 9), "LINE " + std::to_string(record) + " ") << c.keys;
    EXPECT_EQ(rig.screen().char_at(21, 80), c.top < 26 ? 25 : 179) << c.keys;
    EXPECT_EQ(rig.screen().char_at(2, 1), c.top > 1 ? 24 : 179) << c.keys;
    EXPECT_EQ(rig.helps(), 0) << c.keys;
  }
}

// The keys whose meaning the setting changes, on the second page of a
// 45-line topic without links: KEYS=0 as always (the help window for every
// ordinary key and every extended key it does not use), KEYS=1 as today.
TEST(BothKeys, SameKeysTwoMeanings) {
  const struct {
    const char* key;
    int keys0_top, keys1_top;  // first topic line afterwards, from 1
    bool keys1_help;
    bool keys1_back;           // KEYS=1 leaves the level (Backspace)
  } cases[] = {
      {" ", 21, 26, false, false},      {"b", 21, 1, false, false},   {"g", 21, 1, false, false},
      {"G", 21, 26, false, false},      {"<TAB>", 21, 26, false, false}, {"?", 21, 21, true, false},
      {"<F1>", 21, 21, true, false},    {"x", 21, 21, false, false},  {"<F5>", 21, 21, false, false},
      {"<S-Tab>", 21, 1, false, false},  {"n", 21, 21, false, false},  {"<Backspace>", 21, 21, false, true},
  };
  for (const auto& c : cases) {
    for (const bool today : {false, true}) {
      TodayRig rig(today);
      rig.topicbase(testing::numbered(60));
      script(rig.keys(), "<PGDN>");
      script(rig.keys(), c.key);
      rig.keys().key_at(1001, "z");  // closes a help window, or means nothing
      rig.keys().key_at(1002, kEsc);
      rig.open(11, 45);
      const std::string what = std::string(c.key) + (today ? " KEYS=1" : " KEYS=0");
      EXPECT_EQ(rig.app.view.topline, 10 + (today ? c.keys1_top : c.keys0_top)) << what;
      EXPECT_EQ(rig.helps(), today ? (c.keys1_help ? 1 : 0) : 1) << what;
      EXPECT_TRUE(rig.app.view.backrq) << what;
      EXPECT_EQ(rig.keys().pending(), today && c.keys1_back ? 2u : 0u) << what;
    }
  }
}

TEST(TodayKeys, EnterFollowsEscAndBackspaceGoBackQLeavesForThePrompt) {
  const struct {
    const char* keys;
    bool follow, back, quit;
  } cases[] = {
      {"<ENTER>", true, false, false},
      {"<ESC>", false, true, false},
      {"<Backspace>", false, true, false},
      {"q", false, false, true},
  };
  for (const auto& c : cases) {
    TodayRig rig;
    rig.topicbase({"|a| text"});
    script(rig.keys(), c.keys);
    rig.open(1, 1);
    EXPECT_EQ(rig.app.view.followrq, c.follow) << c.keys;
    EXPECT_EQ(rig.app.view.backrq, c.back) << c.keys;
    EXPECT_EQ(rig.app.view.quitrq, c.quit) << c.keys;
  }
}

// Links of a 45-line topic (from record 1): a and b on line 3, c on 30,
// d on 44. Pages start at lines 1, 21 and 26 (the last full page).
TEST(TodayKeys, TabAndShiftTabWalkTheLinksPageByPage) {
  std::vector<std::string> lines = testing::numbered(45);
  lines[2] = "|a| |b|";
  lines[29] = "|c|";
  lines[43] = "|d|";
  const struct {
    const char* keys;
    int top;
    const char* selected;
  } cases[] = {
      {"<TAB>", 1, "b"},
      {"<TAB><TAB>", 21, "c"},                       // past b: the next page, where c is
      {"<TAB><TAB><TAB>", 26, "d"},                   // past c: on to the page that shows d
      {"<TAB><TAB><TAB><TAB>", 26, "d"},              // nothing after d
      {"<TAB><TAB><TAB><S-Tab>", 26, "c"},
      {"<TAB><TAB><TAB><S-Tab><S-Tab>", 1, "b"},       // back past pages without links
      {"<S-Tab>", 1, "a"},
      {"<RIGHT><LEFT><TAB>", 1, "b"},
  };
  for (const auto& c : cases) {
    TodayRig rig;
    rig.topicbase(lines);
    script(rig.keys(), c.keys);
    rig.keys().key(kEsc);
    rig.open(1, 45);
    EXPECT_EQ(rig.app.view.topline, c.top) << c.keys;
    EXPECT_EQ(rig.app.links.at(rig.sellink()).ltext, c.selected) << c.keys;
    const Link& l = rig.app.links.at(rig.sellink());
    EXPECT_EQ(rig.screen().attr_at(l.lrow + 1, l.lcol + 1), attr::KEYH) << c.keys;
  }
  // A page without links: Tab goes on to the next page that has one, or,
  // with none left, one page on.
  TodayRig far;
  std::vector<std::string> sixty = testing::numbered(60);
  sixty[49] = "|far|";
  far.topicbase(sixty);
  script(far.keys(), "<TAB><ESC>");
  far.open(1, 60);
  EXPECT_EQ(far.app.view.topline, 41);
  EXPECT_EQ(far.app.links.at(far.sellink()).ltext, "far");
  TodayRig none;
  none.topicbase(testing::numbered(60));
  script(none.keys(), "<TAB><ESC>");
  none.open(1, 60);
  EXPECT_EQ(none.app.view.topline, 21);
}

TEST(TodayKeys, PrintSaveAndLinksByArrowsStay) {
  TodayRig rig;
  rig.topicbase({"|a| |b|"});
  script(rig.keys(), "<RIGHT><F3><M-p><ESC>");
  rig.open(1, 1);
  EXPECT_EQ(rig.sellink(), 2);
  EXPECT_EQ(rig.machine.printer.jobs.size(), 2u);
}

// A 45-line topic from record 1 with "needle" on lines 5 and 33 (in a
// link there) and "Needle" on line 40.
struct FindRig : TodayRig {
  FindRig() {
    std::vector<std::string> lines = testing::numbered(45);
    lines[4] = "a needle here";
    lines[32] = "see |the needle| link";
    lines[39] = "Needle and needle";
    topicbase(lines);
  }
  // The text of the input line (columns 2..79).
  static std::string input_line(const TextScreen& s) { return s.text(24, 2, 79); }
};

TEST(FindInTopic, MatchesPagesWrapsAndSaysSo) {
  const struct {
    const char* name;
    const char* keys;
    int top;           // the page afterwards (first line)
    int line, col;     // the current match
    const char* note;  // on the input line while the last key was awaited ("" none)
  } cases[] = {
      {"first from the page", "/needle<ENTER>", 1, 5, 3, ""},
      {"next on another page, in a link", "/needle<ENTER>n", 26, 33, 10, ""},
      {"either case", "/needle<ENTER>nn", 26, 40, 1, ""},
      {"the next on the same line", "/needle<ENTER>nnn", 26, 40, 12, ""},
      {"wraps round to the start", "/needle<ENTER>nnnn", 5, 5, 3, " Search wrapped round the topic"},
      {"back with N, wrapping", "/needle<ENTER>N", 26, 40, 12, " Search wrapped round the topic"},
      {"N steps back", "/needle<ENTER>nnN", 26, 33, 10, ""},
      {"from the page shown", "<PGDN>/NEEDLE<ENTER>", 21, 33, 10, ""},
      {"no match", "/haystack<ENTER>", 1, 0, 0, " Not found: haystack"},
      {"Esc gives up", "/needle<ESC>", 1, 0, 0, ""},
  };
  for (const auto& c : cases) {
    FindRig rig;
    script(rig.keys(), c.keys);
    rig.keys().key(kEsc);
    rig.open(1, 45);
    EXPECT_EQ(rig.app.view.topline, c.top) << c.name;
    EXPECT_EQ(rig.app.find.line, c.line) << c.name;
    EXPECT_EQ(rig.app.find.col, c.col) << c.name;
    const TextScreen& last = rig.display.waits.back();
    if (*c.note) {
      EXPECT_EQ(FindRig::input_line(last).substr(0, std::string(c.note).size()), c.note) << c.name;
      EXPECT_EQ(last.attr_at(24, 2), kTDesk) << c.name;
    } else {
      EXPECT_EQ(last.text(24, 2, 79), std::string(78, '\0')) << c.name;  // the line as it was
    }
  }
}

TEST(FindInTopic, EveryMatchOnThePageIsMarked) {
  FindRig rig;
  script(rig.keys(), "/needle<ENTER>nn");
  rig.keys().key(kEsc);
  rig.open(1, 45);
  const TextScreen& s = rig.display.waits.back();
  // Page from line 26: line 33 on row 9, line 40 on row 16.
  for (int col = 11; col <= 16; ++col) EXPECT_EQ(s.attr_at(9, col), kDeskR) << col;  // inside the link
  EXPECT_EQ(s.attr_at(9, 7), attr::KEYH);  // the rest of the (selected) link keeps its colour
  EXPECT_EQ(s.attr_at(9, 17), attr::TMAIN);
  for (int col : {2, 7, 13, 18}) EXPECT_EQ(s.attr_at(16, col), kDeskR) << col;
  EXPECT_EQ(s.attr_at(16, 8), attr::TMAIN);
  EXPECT_EQ(s.text(16, 2, 18), "Needle and needle");
  // Scrolling on keeps the marks where matches show.
  FindRig moved;
  script(moved.keys(), "/needle<ENTER><DOWN>");
  moved.keys().key(kEsc);
  moved.open(1, 45);
  EXPECT_EQ(moved.display.waits.back().attr_at(5, 4), kDeskR);  // line 5 now on row 5
  // A link with a match is still followed by Enter.
  FindRig follow;
  script(follow.keys(), "/needle<ENTER>n<ENTER>");
  follow.open(1, 45);
  EXPECT_TRUE(follow.app.view.followrq);
  EXPECT_EQ(follow.app.links.at(follow.sellink()).ltext, "the needle");
}

TEST(FindInTopic, TheSearchBelongsToItsLevel) {
  FindRig rig;
  script(rig.keys(), "/needle<ENTER><ESC>");
  rig.open(1, 45);
  rig.app.view.backrq = false;
  // Another level of the same topic: n means nothing there.
  script(rig.keys(), "n<ESC>");
  rig.open(1, 45);
  EXPECT_EQ(rig.app.view.topline, 1);
  EXPECT_EQ(rig.app.find.level, 1);
  viewclear(rig.app);
  EXPECT_EQ(rig.app.find.term, "");
}

// The mouse, with either kind of keys: a click on a link selects and
// follows it, the wheel scrolls three lines, a click elsewhere does nothing.
TEST(BothKeys, MouseOnThePage) {
  for (const bool today : {false, true}) {
    TodayRig rig(today);
    std::vector<std::string> lines = testing::numbered(45);
    lines[1] = "x |one| and |two|";
    rig.topicbase(lines);
    rig.keys().click(3, 2);      // "x": no link
    rig.keys().click(3, 14);     // the blank where a bar stands: no link
    rig.keys().click(3, 15, 2);  // the right button on a link: nothing
    rig.keys().click(3, 15);     // "two"
    rig.open(1, 45);
    EXPECT_TRUE(rig.app.view.followrq) << today;
    EXPECT_EQ(rig.sellink(), 2) << today;
    EXPECT_EQ(rig.helps(), 0) << today;

    TodayRig wheel(today);
    wheel.topicbase(testing::numbered(45));
    for (int i = 0; i < 3; ++i) wheel.keys().wheel(true, 10, 10);
    wheel.keys().wheel(false, 10, 10);
    wheel.keys().key(kEsc);
    wheel.open(1, 45);
    EXPECT_EQ(wheel.app.view.topline, 7) << today;
    EXPECT_EQ(wheel.screen().char_at(2, 1), 24) << today;  // the marks follow
    TodayRig end(today);
    end.topicbase(testing::numbered(45));
    for (int i = 0; i < 10; ++i) end.keys().wheel(true, 10, 10);
    end.keys().key(kEsc);
    end.open(1, 45);
    EXPECT_EQ(end.app.view.topline, 26) << today;  // no further than the last page
  }
}

TEST(BothKeys, AClickClosesTheHelpWindowTheWheelDoesNot) {
  TodayRig rig;
  rig.topicbase({"text"});
  rig.keys().key("?");
  rig.keys().input_at(1001, {{}, MouseEvent{.kind = MouseEvent::Kind::kWheelDown, .row = 7, .col = 40}});
  rig.keys().input_at(1002, {{}, MouseEvent{.kind = MouseEvent::Kind::kPress, .row = 1, .col = 1}});
  rig.keys().key_at(1003, kEsc);
  rig.open(1, 1);
  EXPECT_EQ(rig.helps(), 2);  // shown while waiting, and still after the wheel
  EXPECT_EQ(rig.display.waits.back().text(7).find("Arrows move"), std::string::npos);
  EXPECT_TRUE(rig.app.view.backrq);
}

}  // namespace
}  // namespace zem
