// Links looked up as phrases: each found topic is one level deeper, Esc
// brings the level below back exactly as it was left, and a phrase that is
// not found ends the viewing without leaving a saved screen behind.
#include <gtest/gtest.h>

#include "platform/scan_codes.h"
#include "viewer/page.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::ViewerRig;
namespace attr = testing::attr;

using testing::kEsc;
using testing::kEnter;
using namespace scan;

// Records 1..3 the welcome topic, 4..28 FONTS, 29..30 DEEPER, 31 PRINTER
// SETUP, 32 the topic of " FONTS" (a link with a space inside its bars).
DatabaseContent helpbase() {
  DatabaseContent c;
  c.lines = {"Welcome. See |fonts| or |printer  setup|.", "Also |nowhere| and | fonts| or |fonts |.",
             "End of welcome.", "Fonts title", "|x| |deeper|"};
  for (int i = 6; i <= 28; ++i) c.lines.push_back("FONT LINE " + std::to_string(i));
  c.lines.push_back("Deeper: |fonts|");
  c.lines.push_back("");
  c.lines.push_back("Printer setup text");
  c.lines.push_back("Spaced fonts");
  c.phrases[1] = {{"FONTS", {4, 25}}, {"DEEPER", {29, 2}}};
  c.phrases[2] = {{"PRINTER SETUP", {31, 1}}, {" FONTS", {32, 1}}};
  return c;
}

TEST(FollowPhrase, ThreeLevelsDownAndBackExactly) {
  ViewerRig rig;
  rig.database(helpbase());
  rig.keys().key(kEnter);  // level 1: "fonts"
  rig.keys().key("Down");   // level 2: scroll, then the second link
  rig.keys().key("Right");
  rig.keys().key(kEnter);
  rig.keys().key(kEsc);    // level 3 back to 2
  rig.keys().key(kEsc);    // level 2 back to 1
  rig.keys().key(kEsc);    // level 1 to the prompt
  rig.open(1, 3);
  ASSERT_TRUE(rig.app.view.followrq);

  ASSERT_TRUE(viewturn(rig.app));  // through level 2 to the follow of "deeper"
  EXPECT_EQ(rig.app.view.level, 2);
  EXPECT_EQ(rig.app.history.at(1).savedtop, 1);
  ASSERT_TRUE(viewturn(rig.app));  // level 3 until its Esc
  EXPECT_EQ(rig.app.view.level, 3);
  EXPECT_EQ(rig.app.history.at(2).savedtop, 5);
  EXPECT_EQ(rig.app.kit.stack.depth, 2);
  ASSERT_TRUE(viewturn(rig.app));  // back on level 2 until its Esc
  EXPECT_EQ(rig.app.view.level, 2);
  EXPECT_EQ(rig.app.view.topline, 5);
  EXPECT_EQ(rig.app.view.pagelen, 20);
  EXPECT_EQ(rig.app.view.linkcnt, 2);
  EXPECT_EQ(rig.app.history.at(2).sellink, 2);
  EXPECT_EQ(rig.app.history.at(3).sellink, 0);
  ASSERT_TRUE(viewturn(rig.app));  // back on level 1 until its Esc
  EXPECT_EQ(rig.app.view.level, 1);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
  ASSERT_TRUE(viewturn(rig.app));
  EXPECT_EQ(rig.app.view.level, 0);
  EXPECT_FALSE(viewturn(rig.app));

  // Shown while waiting: L1, L2, L2 scrolled, L2 link 2, L3, L2 again, L1 again.
  const auto& h = rig.display.waits;
  ASSERT_EQ(h.size(), 7u);
  EXPECT_NE(h[1].text(1).find(" Topic: FONTS "), std::string::npos);
  EXPECT_NE(h[1].text(22).find(" Level 2 "), std::string::npos);
  EXPECT_NE(h[4].text(1).find(" Topic: DEEPER "), std::string::npos);
  EXPECT_NE(h[4].text(22).find(" Level 3 "), std::string::npos);
  EXPECT_EQ(h[5].cells, h[3].cells);
  EXPECT_EQ(h[3].attr_at(2, 7), attr::KEYH);
  EXPECT_EQ(h[3].char_at(2, 1), 24);
  EXPECT_EQ(h[6].cells, h[0].cells);
}

TEST(FollowPhrase, NotFoundEndsTheViewingAndReleasesTheSavedScreen) {
  ViewerRig rig;
  rig.database(helpbase());
  rig.app.config.settings.SOUND = -1;
  rig.keys().key("Right");
  rig.keys().key("Right");
  rig.keys().key(kEnter);  // "nowhere"
  rig.open(1, 3);
  const auto tones_before = rig.machine.speaker.tones.size();
  ASSERT_TRUE(viewturn(rig.app));
  EXPECT_EQ(rig.app.search.candtab[1], "NOWHERE");
  EXPECT_EQ(rig.app.search.found, 0);
  EXPECT_FALSE(rig.app.view.followrq);
  EXPECT_FALSE(rig.app.view.backrq);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
  // The push sounded its falling sweep; the release is silent.
  EXPECT_EQ(rig.machine.speaker.tones.size() - tones_before, 15u);
  EXPECT_GT(rig.machine.speaker.tones.back().hertz, 0);
  EXPECT_LT(rig.machine.speaker.tones.back().hertz, 1000);
  EXPECT_FALSE(viewturn(rig.app));
}

// From level 2 the dead link "x" ends the viewing too: the screen saved on
// entering level 2 is released with the one of the follow, and the page
// stays on the screen until the next query draws its own.
TEST(FollowPhrase, NotFoundFromADeeperLevelReleasesEveryLevelsScreen) {
  ViewerRig rig;
  rig.database(helpbase());
  rig.keys().key(kEnter);  // level 1: "fonts"
  rig.keys().key(kEnter);  // level 2: "x"
  rig.open(1, 3);
  ASSERT_TRUE(viewturn(rig.app));
  ASSERT_EQ(rig.app.view.level, 2);
  EXPECT_EQ(rig.app.kit.stack.depth, 1);
  const TextScreen page = rig.display.waits.back();
  ASSERT_TRUE(viewturn(rig.app));
  EXPECT_EQ(rig.app.search.candtab[1], "X");
  EXPECT_FALSE(rig.app.view.followrq);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
  EXPECT_EQ(rig.screen().cells, page.cells);
  EXPECT_FALSE(viewturn(rig.app));
}

TEST(FollowPhrase, TargetIsLookedUpWithItsSpaces) {
  const struct {
    int link;
    std::string phrase;
    int keyfile;
    std::string title;  // empty: not found
  } cases[] = {
      {1, "FONTS", 1, " Topic: FONTS "},
      {2, "PRINTER SETUP", 2, " Topic: PRINTER SETUP "},
      {4, " FONTS", 2, " Topic:  FONTS "},
      {5, "FONTS ", 2, ""},  // keys never end in a space
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.database(helpbase());
    for (int k = 1; k < c.link; ++k) rig.keys().key("Right");
    rig.keys().key(kEnter);
    if (!c.title.empty()) rig.keys().key(kEsc);  // on the found topic
    rig.open(1, 3);
    ASSERT_TRUE(viewturn(rig.app));
    EXPECT_EQ(rig.app.search.candtab[1], c.phrase);
    EXPECT_EQ(rig.app.search.keyfile, c.keyfile) << c.phrase;
    EXPECT_EQ(rig.app.view.level, c.title.empty() ? 1 : 2) << c.phrase;
    EXPECT_EQ(rig.app.kit.stack.depth, c.title.empty() ? 0 : 1) << c.phrase;
    // Shown: the first page once per selection, then the found topic.
    const auto& h = rig.display.waits;
    ASSERT_EQ(h.size(), static_cast<std::size_t>(c.link + (c.title.empty() ? 0 : 1))) << c.phrase;
    if (!c.title.empty()) {
      EXPECT_NE(h.back().text(1).find(c.title), std::string::npos) << c.phrase;
    }
  }
}

TEST(FollowPhrase, DeepestLevelRefusesEnter) {
  ViewerRig rig;
  rig.database(helpbase());
  rig.app.view.level = 29;
  rig.keys().key(kEnter);  // level 30 follows "fonts" into level 31
  rig.keys().key("Down");
  rig.keys().key("Right");
  rig.keys().key(kEnter);  // refused on level 31
  rig.keys().key(kEsc);
  rig.keys().key(kEsc);    // back on level 30
  rig.open(1, 3);
  ASSERT_EQ(rig.app.view.level, 30);
  ASSERT_TRUE(viewturn(rig.app));
  EXPECT_EQ(rig.app.view.level, 31);
  EXPECT_TRUE(rig.app.view.backrq);
  EXPECT_EQ(rig.app.history.at(31).sellink, 2);
  ASSERT_TRUE(viewturn(rig.app));
  EXPECT_EQ(rig.app.view.level, 30);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
  EXPECT_EQ(rig.keys().pending(), 0u);
}

}  // namespace
}  // namespace zem
