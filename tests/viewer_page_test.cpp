// The topic page: links found between bars, the drawn window, tags, marks
// and pages whose lines lie outside the topic base.
#include <gtest/gtest.h>

#include "viewer/page.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::ViewerRig;
using testing::linerec;
namespace attr = testing::attr;

using testing::kEsc;

// Shows the page of a one-level topic without the key loop.
void showtopic(ViewerRig& rig, std::int32_t first, std::int16_t count) {
  // The state is set by hand because showpage runs here without opentopic. Level 1 must match the
  // history entry filled below, since sellink() reads the entry of the current level.
  rig.app.view.level = 1;
  rig.app.history.at(1).topic = {first, count};
  rig.app.view.topline = first;
  // The window has 20 text rows, screen rows 2 to 21, so a longer topic is cut to one page.
  rig.app.view.pagelen = static_cast<std::int16_t>(std::min<int>(count, 20));
  showpage(rig.app, true);
}

// Columns count from 1 within the line. A pair of bars turns into two blanks, so the text after it
// keeps its column: in the first case the bar is at 5, "Printing" starts at 6 and "Fonts" at 21.
TEST(PageLinks, FoundBetweenBarsOnOneLine) {
  struct Want {
    std::string ltext, ltarget;
    int lcol;
  };
  // 76 letters and two bars make 78 characters, which fills the record exactly.
  const std::string wide = "|" + std::string(76, 'w') + "|";
  // Bars pair from the left, so in "a|b|c|d" the third has no partner and stays. ltext keeps its
  // spaces as written, while ltarget shrinks each run to one space. The last case gives its
  // length, 6, because it ends in a zero byte.
  const struct {
    std::string line;
    std::string shown;
    std::vector<Want> links;
  } cases[] = {
      {"See |Printing| and |Fonts| now", "See  Printing  and  Fonts  now",
       {{"Printing", "Printing", 6}, {"Fonts", "Fonts", 21}}},
      {"a|b|c|d", "a b c|d", {{"b", "b", 3}}},
      {"x||y", "x  y", {{"", "", 3}}},
      {"a|b", "a|b", {}},
      {"|  two   words|", "   two   words ", {{"  two   words", " two words", 2}}},
      {"|Fonts |", " Fonts  ", {{"Fonts ", "Fonts ", 2}}},
      {wide, " " + std::string(76, 'w') + " ", {{std::string(76, 'w'), std::string(76, 'w'), 2}}},
      {std::string("\x01|\x1f\xff|\0", 6), std::string("\x01 \x1f\xff \0", 6), {{"\x1f\xff", "\x1f\xff", 3}}},
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase({c.line});
    showtopic(rig, 1, 1);
    EXPECT_EQ(rig.app.page[1], linerec(c.shown)) << c.line;
    // Stops here on a wrong count, so the loop below does not read links that were not found.
    ASSERT_EQ(rig.app.view.linkcnt, static_cast<int>(c.links.size())) << c.line;
    for (std::size_t k = 0; k < c.links.size(); ++k) {
      const Link& got = rig.app.links.at(static_cast<int>(k + 1));
      EXPECT_EQ(got.ltext, c.links[k].ltext) << c.line;
      EXPECT_EQ(got.ltarget, c.links[k].ltarget) << c.line;
      EXPECT_EQ(got.lrow, 1) << c.line;
      EXPECT_EQ(got.lcol, c.links[k].lcol) << c.line;
    }
  }
}

TEST(PageLinks, NumberedAcrossLinesAndDrawnInPlace) {
  ViewerRig rig;
  rig.topicbase({"|ab| |cd|", "plain", "  |ef|"});
  showtopic(rig, 1, 3);
  ASSERT_EQ(rig.app.view.linkcnt, 3);
  EXPECT_EQ(rig.app.links.at(3).lrow, 3);
  EXPECT_EQ(rig.app.links.at(3).lcol, 4);
  EXPECT_EQ(rig.sellink(), 1);

  const TextScreen& s = rig.screen();
  // Link 1 is selected and gets KEYH, the others KEY. The blanks left by the bars stay TMAIN, so
  // the link colour covers the link's text alone.
  const struct {
    int row, col;
    char ch;
    int attr;
  } cells[] = {
      {2, 2, ' ', attr::TMAIN}, {2, 3, 'a', attr::KEYH}, {2, 4, 'b', attr::KEYH},
      {2, 5, ' ', attr::TMAIN}, {2, 7, ' ', attr::TMAIN}, {2, 8, 'c', attr::KEY},
      {2, 10, ' ', attr::TMAIN}, {3, 2, 'p', attr::TMAIN}, {4, 5, 'e', attr::KEY},
      {4, 79, ' ', attr::TMAIN},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(s.char_at(c.row, c.col), static_cast<std::uint8_t>(c.ch)) << c.row << "," << c.col;
    EXPECT_EQ(s.attr_at(c.row, c.col), c.attr) << c.row << "," << c.col;
  }
}

TEST(PageLinks, PageWithoutLinksKeepsSelectionAndDrawsNoLinkColour) {
  ViewerRig rig;
  rig.topicbase({"no links here", "a lone | bar"});
  // Set to 0 beforehand, so the check below would notice a page without links selecting one.
  rig.app.history.at(1).sellink = 0;
  showtopic(rig, 1, 2);
  EXPECT_EQ(rig.app.view.linkcnt, 0);
  EXPECT_EQ(rig.sellink(), 0);
  for (int row = 2; row <= 3; ++row)
    for (int col = 2; col <= 79; ++col) EXPECT_EQ(rig.screen().attr_at(row, col), attr::TMAIN);
  EXPECT_EQ(rig.screen().char_at(3, 9), '|');
}

TEST(PageLinks, MoreThanTheTableHoldsStayPlainText) {
  // 26 links a line, 520 on the page: the first 101 are kept.
  std::string line;
  for (int k = 0; k < 26; ++k) line += "|a|";
  ViewerRig rig;
  rig.topicbase(std::vector<std::string>(20, line));
  // More presses than links, to show that the selection stops at the last. If it wrapped round,
  // 200 steps from link 1 would end on link 100, not 101.
  for (int k = 0; k < 200; ++k) rig.keys().key("Right");
  rig.keys().key(kEsc);
  rig.open(1, 20);
  EXPECT_EQ(rig.app.view.linkcnt, 101);
  EXPECT_EQ(rig.sellink(), 101);
  // Link 101 is the 23rd pair of line 4; the 24th pair keeps its bars.
  EXPECT_EQ(rig.app.page[4].substr(66, 6), " a |a|");
  EXPECT_EQ(rig.app.page[5], line);
  EXPECT_EQ(rig.screen().attr_at(5, 69), attr::KEYH);
  EXPECT_EQ(rig.screen().attr_at(5, 72), attr::TMAIN);
}

TEST(DrawTopic, WindowTitleFooterTagsAndBlankRows) {
  ViewerRig rig;
  rig.topicbase({"first", "second", "third"});
  rig.app.view.level = 2;  // the footer shows the level entered
  rig.keys().key(kEsc);
  rig.open(1, 3, "PRINT FILE");
  const TextScreen& s = rig.screen();

  EXPECT_NE(s.text(1).find(" Topic: PRINT FILE "), std::string::npos);
  EXPECT_NE(s.text(22).find(" Level 3 "), std::string::npos);
  EXPECT_EQ(s.char_at(1, 1), 213);
  EXPECT_EQ(s.char_at(22, 80), 190);
  EXPECT_EQ(s.text(2, 2, 7), "first ");
  EXPECT_EQ(s.text(4, 2, 7), "third ");
  // Rows below the last line keep the window's own fill, character 0 in MAIN, whereas a topic line
  // is padded with spaces in TMAIN.
  for (int row = 5; row <= 21; ++row)
    for (int col = 2; col <= 79; ++col) {
      ASSERT_EQ(s.char_at(row, col), 0) << row << "," << col;
      ASSERT_EQ(s.attr_at(row, col), attr::MAIN) << row << "," << col;
    }
  // No marks on a topic that fits one page: the border stands.
  EXPECT_EQ(s.at(2, 1), make_cell(179, attr::MAIN));
  EXPECT_EQ(s.at(21, 80), make_cell(179, attr::MAIN));

  // The tags: "┤F1 Help├" from column 3 and "┤Esc Back├" ending at column 78.
  EXPECT_EQ(s.at(23, 3), make_cell(180, attr::DESK));
  EXPECT_EQ(s.text(23, 4, 10), "F1 Help");
  EXPECT_EQ(s.attr_at(23, 4), attr::HINT);
  EXPECT_EQ(s.at(23, 11), make_cell(195, attr::DESK));
  // The right-hand tag is placed from its end: with 8 characters of text and the closing piece at
  // 78, it opens at 78 - 8 - 1 = 69.
  EXPECT_EQ(s.at(23, 69), make_cell(180, attr::DESK));
  EXPECT_EQ(s.text(23, 70, 77), "Esc Back");
  EXPECT_EQ(s.attr_at(23, 77), attr::HINT);
  EXPECT_EQ(s.at(23, 78), make_cell(195, attr::DESK));
}

// 21 lines is the shortest topic that does not fit the 20 rows, so a single Down goes from the
// first page to the last.
TEST(ScrollMarks, TwentyOneLines) {
  ViewerRig rig;
  rig.topicbase(testing::numbered(21));
  rig.keys().key("Down");
  rig.keys().key(kEsc);
  rig.open(1, 21);
  // One screen is recorded per key awaited: the first before Down, the second before Esc.
  ASSERT_EQ(rig.display.waits.size(), 2u);
  const TextScreen& first = rig.display.waits[0];
  // The mark at the bottom right means lines follow, the one at the top left means lines precede.
  // Where there is nothing more to show, the plain border character stands.
  EXPECT_EQ(first.at(21, 80), make_cell(25, attr::MAINBL));
  EXPECT_EQ(first.at(2, 1), make_cell(179, attr::MAIN));
  const TextScreen& lower = rig.display.waits[1];
  EXPECT_EQ(lower.at(21, 80), make_cell(179, attr::MAIN));
  EXPECT_EQ(lower.at(2, 1), make_cell(24, attr::MAINBL));
  EXPECT_EQ(lower.text(2, 2, 7), "LINE 2");
}

TEST(TopicBounds, LinesOutsideTheBaseShowBlank) {
  // The base holds records 1 to 3. A topic from 2 with 4 lines asks for 2 to 5, so its last two
  // rows are blank; one from 0 has a blank row before record 1. The last case starts close to the
  // largest 32-bit value.
  const struct {
    std::int32_t first;
    std::int16_t count;
    std::vector<std::string> rows;  // the page's first characters, row 2 on
  } cases[] = {
      {2, 4, {"LINE 2", "LINE 3", "      ", "      "}},
      {0, 2, {"      ", "LINE 1"}},
      {-5, 3, {"      ", "      ", "      "}},
      {2147483600, 3, {"      ", "      ", "      "}},
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase(testing::numbered(3));
    rig.keys().key(kEsc);
    rig.open(c.first, c.count);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int row = static_cast<int>(i) + 2;
      EXPECT_EQ(rig.screen().text(row, 2, 7), c.rows[i]) << c.first << " row " << row;
      // A missing record still counts as a line of the page: it is drawn in TMAIN, unlike the
      // unused rows under a short topic.
      EXPECT_EQ(rig.screen().attr_at(row, 2), attr::TMAIN) << c.first << " row " << row;
    }
  }
}

TEST(TopicBounds, EmptyOrNegativeLineCountShowsAnEmptyWindow) {
  for (const std::int16_t count : {std::int16_t{0}, std::int16_t{-3}}) {
    ViewerRig rig;
    // The record does contain a link, so a link count of 0 shows that the line was not taken into
    // the page.
    rig.topicbase({"|link|"});
    rig.keys().key("Enter");  // refused: no links
    rig.keys().key(kEsc);
    rig.open(1, count);
    // A count of -3 must give a page length of 0, not a negative one.
    EXPECT_EQ(rig.app.view.pagelen, 0) << count;
    EXPECT_EQ(rig.app.view.linkcnt, 0) << count;
    EXPECT_FALSE(rig.app.view.followrq) << count;
    EXPECT_EQ(rig.screen().at(2, 2), make_cell(0, attr::MAIN)) << count;
    EXPECT_EQ(rig.screen().at(21, 80), make_cell(179, attr::MAIN)) << count;
  }
}

}  // namespace
}  // namespace zem
