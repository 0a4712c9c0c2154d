// Whole sessions through the main cycle: a question opens its topic, a
// link leads one level deeper and back, a program link runs and returns to
// the page, and Esc leads back to the prompt and out.
#include <gtest/gtest.h>

#include "app/maincycle.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::ViewerRig;
namespace attr = testing::attr;

using testing::kEsc;

DatabaseContent sessionbase() {
  DatabaseContent c;
  c.words = {"FONTS", "PRINTING"};
  c.phrases[1] = {{"FONTS", {1, 2}}, {"PRINTING", {3, 1}}};
  c.lines = {"Fonts: see |printing| or run |setup.bat  /q|.", "Second line", "Printing page"};
  return c;
}

bool shows(const TextScreen& s, int row, const std::string& text) {
  return s.text(row).find(text) != std::string::npos;
}

TEST(ViewerSession, AskFollowGoBackRunAProgramAndLeave) {
  ViewerRig rig;
  rig.database(sessionbase());
  rig.app.config.msgtab[1] = "Ask";
  rig.app.config.settings.TITLE = "Help";
  rig.keys().type("fonts?\r");
  rig.keys().key("Enter");              // follow "printing"
  rig.keys().key(kEsc);              // back to the first level
  rig.keys().key("Right");                // select the program link
  rig.keys().key("Enter");
  rig.keys().key(kEsc);              // to the prompt
  rig.keys().key(kEsc);              // and out
  maincycle(rig.app);

  ASSERT_EQ(rig.machine.shell.runs.size(), 1u);
  EXPECT_EQ(rig.machine.shell.runs[0].command, "SETUP.BAT /q");  // arguments as written

  // What stood on the screen at each key the viewer waited for.
  std::vector<const TextScreen*> topics;
  for (const auto& s : rig.display.waits)
    if (shows(s, 1, "Topic:")) topics.push_back(&s);
  ASSERT_EQ(topics.size(), 5u);
  EXPECT_TRUE(shows(*topics[0], 1, " Topic: FONTS "));
  EXPECT_TRUE(shows(*topics[0], 22, " Level 1 "));
  EXPECT_TRUE(shows(*topics[1], 1, " Topic: PRINTING "));
  EXPECT_TRUE(shows(*topics[1], 22, " Level 2 "));
  EXPECT_EQ(topics[2]->cells, topics[0]->cells);  // level 1 exactly as it was left
  EXPECT_EQ(topics[4]->cells, topics[3]->cells);  // the page after the program
  EXPECT_EQ(topics[3]->attr_at(2, 32), attr::KEYH);
  // The prompt came back after the last Esc, with the tags on its box.
  EXPECT_TRUE(shows(rig.display.waits.back(), 23, "F1 Help"));
  EXPECT_FALSE(shows(rig.display.waits.back(), 1, "Topic:"));
  EXPECT_EQ(rig.app.view.level, 0);
  EXPECT_EQ(rig.app.kit.stack.depth, 1);  // only the screen found at the start
}

}  // namespace
}  // namespace zem
