// The viewer's keys: paging within the topic, moving the selection, Enter
// and Esc, and the requests the main cycle serves afterwards.
#include <gtest/gtest.h>

#include "viewer/page.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::ViewerRig;
namespace attr = testing::attr;

using testing::kEsc;
using testing::kEnter;
// Drives the viewer with queued keys and checks the top line, the selection and the screen they
// lead to. A test gives a ViewerRig its topic, queues the keys and then calls open, which works
// through them until Esc or an accepted Enter ends the page, so the keys have to be queued first.
// Such an ending leaves a request, backrq or followrq, in the view state, and viewturn serves it
// afterwards.
void press(ViewerRig& rig, const std::vector<std::string>& keys) {
  for (const std::string& k : keys) rig.keys().key(k);
}

// A page shows 20 lines, so the last possible top of a 45-line topic is 45 - 20 + 1 = 26. PgDn
// goes from 1 to 21 and then stops at 26 instead of 41; from the end, PgUp goes to 6 and then
// stops at 1.
TEST(ViewKeys, PagingThroughA45LineTopic) {
  // The topic starts at record 11 of the base; offsets are from its first line.
  const struct {
    std::vector<std::string> keys;
    int top;  // first topic line on the page, from 1
  } cases[] = {
      {{"PgDn"}, 21},
      {{"PgDn", "PgDn"}, 26},
      {{"PgDn", "PgDn", "PgDn"}, 26},
      {{"End"}, 26},
      {{"End", "PgUp"}, 6},
      {{"End", "PgUp", "PgUp"}, 1},
      {{"End", "Down"}, 26},
      {{"End", "Home"}, 1},
      {{"Down", "Down"}, 3},
      {{"Down", "Up", "Up"}, 1},
      {{"Down", "Down", "PgUp"}, 1},
      {{"PgDn", "PgDn", "End"}, 26},
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase(testing::numbered(60));
    press(rig, c.keys);
    rig.keys().key(kEsc);
    rig.open(11, 45);
    const int record = 10 + c.top;
    EXPECT_EQ(rig.app.view.topline, record) << ::testing::PrintToString(c.keys);
    EXPECT_EQ(rig.screen().text(2, 2, 9), "LINE " + std::to_string(record) + " ");
    // Screen rows 2 to 21 hold the page, which puts its twentieth line, record + 19, on row 21.
    EXPECT_EQ(rig.screen().text(21, 2, 9), "LINE " + std::to_string(record + 19) + " ");
    const bool below = c.top < 26, above = c.top > 1;
    // An arrow replaces the border character 179 where there is more to see: 25 at the bottom, 24
    // at the top.
    EXPECT_EQ(rig.screen().char_at(21, 80), below ? 25 : 179) << c.top;
    EXPECT_EQ(rig.screen().char_at(2, 1), above ? 24 : 179) << c.top;
  }
}

// Five lines fit on one page, so there is nothing to scroll. PgUp still draws the page anew and
// puts the selection back on link 1, while the other keys leave link 3 selected.
TEST(ViewKeys, ShortTopicOnlyPgUpRedraws) {
  // Three links on a five-line topic, link 3 selected first.
  for (const std::string key : {"Down", "PgDn", "Up", "Home", "End", "PgUp"}) {
    ViewerRig rig;
    rig.topicbase({"|a| |b| |c|", "two", "three", "four", "five"});
    press(rig, {"Right", "Right", key});
    rig.keys().key(kEsc);
    rig.open(1, 5);
    EXPECT_EQ(rig.app.view.topline, 1) << key;
    EXPECT_EQ(rig.sellink(), key == "PgUp" ? 1 : 3) << key;
    // Text starts in column 2 and the bars take up cells, so the first link's letter is in column
    // 3 and the third's in column 11.
    EXPECT_EQ(rig.screen().attr_at(2, 3), key == "PgUp" ? attr::KEYH : attr::KEY) << key;
    EXPECT_EQ(rig.screen().attr_at(2, 11), key == "PgUp" ? attr::KEY : attr::KEYH) << key;
  }
}

// The selection does not wrap round: with three links, a fourth Right stays on 3, and Left on link
// 1 stays there.
TEST(ViewKeys, LeftAndRightStopAtTheEnds) {
  const struct {
    std::vector<std::string> keys;
    int sel;
  } cases[] = {
      {{"Right", "Right", "Right", "Right"}, 3},
      {{"Left"}, 1},
      {{"Right", "Right", "Left"}, 2},
      {{"Right", "Left", "Left", "Left"}, 1},
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase({"|a|", "|b| |c|"});
    press(rig, c.keys);
    rig.keys().key(kEsc);
    rig.open(1, 2);
    EXPECT_EQ(rig.sellink(), c.sel) << ::testing::PrintToString(c.keys);
    // Exactly one link is highlighted: the selected one.
    const int cols[][2] = {{2, 3}, {3, 3}, {3, 7}};
    for (int k = 1; k <= 3; ++k) {
      const auto [row, col] = std::pair{cols[k - 1][0], cols[k - 1][1]};
      EXPECT_EQ(rig.screen().attr_at(row, col), k == c.sel ? attr::KEYH : attr::KEY) << k;
    }
  }
}

TEST(ViewKeys, ScrollingReturnsTheSelectionToTheFirstLink) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 30; ++i) lines.push_back("|L" + std::to_string(i) + "| |M" + std::to_string(i) + "|");
  ViewerRig rig;
  rig.topicbase(lines);
  press(rig, {"Right", "Right", "Right", "Down"});
  rig.keys().key(kEsc);
  rig.open(1, 30);
  EXPECT_EQ(rig.sellink(), 1);
  EXPECT_EQ(rig.app.links.at(1).ltext, "L2");
  EXPECT_EQ(rig.screen().attr_at(2, 3), attr::KEYH);
  EXPECT_EQ(rig.screen().attr_at(3, 3), attr::KEY);
}

TEST(ViewKeys, EnterNeedsALinkAndRoomForALevel) {
  const struct {
    std::string line;
    int level_before;
    bool follows;
  } cases[] = {
      {"|link|", 0, true},
      {"no link", 0, false},
      {"|link|", 29, true},   // enters level 30: Enter still leads on to 31
      {"|link|", 30, false},  // level 31 is the deepest
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase({c.line});
    // open enters the next level, so the preset is one lower than the level on which Enter is
    // pressed.
    rig.app.view.level = static_cast<std::int16_t>(c.level_before);
    rig.keys().key(kEnter);
    // A refused Enter leaves the page waiting, so it takes an Esc to end it; that is why backrq
    // must be the opposite of followrq.
    if (!c.follows) rig.keys().key(kEsc);
    rig.open(1, 1);
    EXPECT_EQ(rig.app.view.level, c.level_before + 1);
    EXPECT_EQ(rig.app.view.followrq, c.follows) << c.line << " " << c.level_before;
    EXPECT_EQ(rig.app.view.backrq, !c.follows) << c.line << " " << c.level_before;
    // A key left over would mean that the page ended before it was reached.
    EXPECT_EQ(rig.keys().pending(), 0u);
  }
}

TEST(ViewKeys, OtherKeysOpenTheHelpWindow) {
  ViewerRig rig;
  rig.topicbase(testing::numbered(45));
  rig.keys().key("Down");
  rig.keys().key("x");
  // The later times matter: a plain key would count as typed ahead, be dropped when the window
  // opens, and leave it without a key to close it.
  rig.keys().key_at(1001, "q");  // closes the window (keys typed earlier are dropped)
  rig.keys().key_at(1002, "F1");  // not a viewer key
  rig.keys().key_at(1003, "q");
  rig.keys().key_at(1004, kEsc);
  rig.open(1, 45);
  // Page, page scrolled, help, page, help, page.
  const auto& h = rig.display.waits;
  ASSERT_EQ(h.size(), 6u);
  for (int i : {2, 4}) EXPECT_NE(h[static_cast<std::size_t>(i)].text(7).find("Arrows move"), std::string::npos) << i;
  // Closing the window brings the scrolled page back cell for cell, not the topic's first page.
  EXPECT_EQ(h[3].cells, h[1].cells);
  EXPECT_EQ(h[5].cells, h[1].cells);
  EXPECT_EQ(h[5].char_at(2, 1), 24);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
}

TEST(ViewTurn, EscOnTheFirstLevelLeavesForTheQuery) {
  ViewerRig rig;
  rig.topicbase({"text"});
  rig.keys().key(kEsc);
  rig.open(1, 1);
  EXPECT_EQ(rig.app.search.found, 1);
  // This call serves the Esc that open left as backrq and goes from level 1 to 0.
  EXPECT_TRUE(viewturn(rig.app));
  EXPECT_EQ(rig.app.view.level, 0);
  EXPECT_FALSE(rig.app.view.backrq);
  // With no request left, viewturn returns false, which is what ends a loop around it.
  EXPECT_FALSE(viewturn(rig.app));
}

TEST(ViewClear, EmptiesHistoryAndLinks) {
  ViewerRig rig;
  rig.topicbase({"|a| |b|"});
  // Selects link 2, so that the reset of sellink to 0 below shows.
  rig.keys().key("Right");
  rig.keys().key(kEsc);
  rig.open(1, 1);
  // A planted value: viewclear resets the selection and the first line of a level but must leave
  // savedtop alone.
  rig.app.history.at(1).savedtop = 7;
  viewclear(rig.app);
  EXPECT_EQ(rig.app.view.level, 0);
  EXPECT_EQ(rig.app.search.found, 0);
  EXPECT_FALSE(rig.app.view.backrq);
  EXPECT_EQ(rig.app.history.at(1).sellink, 0);
  EXPECT_EQ(rig.app.history.at(1).topic.first_line, 0);
  EXPECT_EQ(rig.app.history.at(1).topic.line_count, 1);  // written before it is read again
  EXPECT_EQ(rig.app.history.at(1).savedtop, 7);
  // Link 2 was filled by the page with "b", so the empty text shows that the link table was
  // cleared too.
  EXPECT_EQ(rig.app.links.at(2).ltext, "");
  EXPECT_EQ(rig.app.links.at(2).lcol, 0);
}

}  // namespace
}  // namespace zem
