// The help window: geometry, what it shows, the screen restored after it.
#include <gtest/gtest.h>

#include "config/help_window.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::QueryRig;
namespace qattr = testing::qattr;

TEST(HelpWindow, Geometry) {
  const struct {
    int helpw, left, right;
  } cases[] = {{72, 4, 77}, {50, 15, 66}, {45, 18, 64}, {47, 16, 64}, {0, 40, 41}};
  for (const auto& c : cases) {
    const HelpGeometry g = help_geometry(c.helpw, 10);
    EXPECT_EQ(g.left, c.left) << c.helpw;
    EXPECT_EQ(g.right, c.right) << c.helpw;
    EXPECT_EQ(g.top, 6) << c.helpw;
    EXPECT_EQ(g.bottom, 17) << c.helpw;
  }
}

// Fills the screen with a pattern the window must give back.
void pattern(TextScreen& s) {
  for (int i = 0; i < kCells; ++i) s.cells[static_cast<std::size_t>(i)] = make_cell(static_cast<std::uint8_t>('a' + i % 26), static_cast<std::uint8_t>(i % 251));
}

TEST(HelpWindow, ShowsLinesTitleCreditAndShadowThenRestores) {
  QueryRig rig;
  Config& c = rig.app.config;
  c.helptab = {};
  c.helptab[1] = std::string(50, 'L');
  c.helptab[10] = "last";
  c.helpw = 50;
  pattern(rig.app.kit.screen);
  rig.app.kit.screen.cursor_visible = true;
  const TextScreen before = rig.app.kit.screen;
  rig.keys().type("x");                               // typed ahead: must not close it
  rig.keys().key_at(rig.machine.clock.now + 3, "y");  // this one does

  helpwin(rig.platform, rig.app.kit, c);

  ASSERT_FALSE(rig.display.waits.empty());
  const TextScreen& w = rig.display.waits.back();
  EXPECT_FALSE(w.cursor_visible);
  EXPECT_EQ(w.char_at(6, 15), 218);
  EXPECT_EQ(w.char_at(17, 66), 217);
  EXPECT_NE(w.text(6, 15, 66).find(" Orvane 1.4 "), std::string::npos);
  EXPECT_NE(w.text(17, 15, 66).find(std::string(" ") + kHelpCredit + " "), std::string::npos);
  EXPECT_EQ(w.text(7, 16, 65), std::string(50, 'L'));
  EXPECT_EQ(w.attr_at(7, 16), qattr::THELP);
  EXPECT_EQ(w.text(16, 16, 19), "last");
  EXPECT_EQ(w.attr_at(16, 20), qattr::WHELP);  // the rest of a short line keeps the window colour
  EXPECT_EQ(w.attr_at(8, 16), qattr::WHELP);
  // Shadow: a band under the window and two columns left of it.
  EXPECT_EQ(w.attr_at(18, 13), qattr::SHADOW);
  EXPECT_EQ(w.char_at(18, 13), before.char_at(18, 13));
  EXPECT_EQ(w.attr_at(10, 14), qattr::SHADOW);
  EXPECT_EQ(w.attr_at(18, 65), before.attr_at(18, 65));

  EXPECT_EQ(rig.app.kit.screen.cells, before.cells);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
  EXPECT_EQ(rig.keys().pending(), 0u);
  EXPECT_TRUE(rig.machine.speaker.tones.empty());  // sound off: silent
}

TEST(HelpWindow, EmptyLinesGiveANarrowWindowWithoutTitles) {
  QueryRig rig;
  Config& c = rig.app.config;
  c.helptab = {};
  c.helpw = 0;
  c.settings.SOUND = -1;
  rig.keys().key_at(rig.machine.clock.now + 1, "k");
  helpwin(rig.platform, rig.app.kit, c);
  const TextScreen& w = rig.display.waits.back();
  EXPECT_EQ(w.text(6, 40, 41), "\xDA\xBF");
  EXPECT_EQ(w.text(17, 40, 41), "\xC0\xD9");
  EXPECT_EQ(w.char_at(7, 40), 179);
  EXPECT_EQ(w.char_at(7, 41), 179);
  // Sound on: the falling sweep when it opens, the rising one when it closes.
  const auto& tones = rig.machine.speaker.tones;
  ASSERT_EQ(tones.size(), 30u);
  EXPECT_EQ(tones.front().hertz, 3785);
  EXPECT_EQ(tones.back().hertz, 3755);
}

}  // namespace
}  // namespace zem
