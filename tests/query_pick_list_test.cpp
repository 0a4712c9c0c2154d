// The query turn with SEARCH=1 on the scripted platform: the input line as
// understood, the pick list when no topic is clear (its look, its keys,
// Enter and Esc), and the fallback when nothing is found.
#include <gtest/gtest.h>

#include "app/maincycle.h"
#include "platform/scan_codes.h"
#include "query_rig.h"

namespace zem {
namespace {

using testing::phrase;
using testing::QueryRig;
namespace qattr = testing::qattr;

class PickList : public ::testing::Test {
 protected:
  void SetUp() override {
    DatabaseContent c;
    c.words = {"RESTART", "SERVICE", "COPY", "FILE"};
    // RESTART and SERVICE are equally rare: neither leads clearly.
    c.phrases[1] = {phrase("RESTART", 1), phrase("SERVICE", 2), phrase("FILE", 3)};
    c.phrases[2] = {phrase("COPY FILE", 4)};
    c.lines = {"Restarting", "Services", "Files", "Copying"};
    rig.database(c);
    Settings& s = rig.app.config.settings;
    s.SEARCH = 1;
    s.PICKTITLE = "Pick";
    s.PICKHINT = "Enter";
  }
  // The screens shown while the pick list waited for a key.
  std::vector<const TextScreen*> list_screens() const {
    std::vector<const TextScreen*> out;
    for (const auto& s : rig.display.waits)
      if (s.text(19, 32, 48).find("Pick") != std::string::npos) out.push_back(&s);
    return out;
  }
  const TextScreen* topic_screen() const {
    for (const auto& s : rig.display.waits)
      if (s.text(1).find("Topic:") != std::string::npos) return &s;
    return nullptr;
  }

  QueryRig rig;
};

TEST_F(PickList, OffersTheClosestTopicsAboveTheInputLine) {
  rig.keys().type("restart the service\r");
  rig.keys().key("Down");
  rig.keys().type("\r");
  rig.keys().key("Esc");  // leaves the topic
  EXPECT_FALSE(askturn(rig.app));

  const auto lists = list_screens();
  ASSERT_EQ(lists.size(), 2u);
  const TextScreen& s = *lists[0];
  // Two items: rows 20 and 21 inside a frame from row 19 to 22; 15 columns
  // inside (the hint, its caps and blanks, border on each side), centred:
  // columns 32 to 48.
  EXPECT_EQ(s.char_at(19, 32), 218);
  EXPECT_EQ(s.char_at(22, 48), 217);
  EXPECT_EQ(s.text(19, 39, 44), " Pick ");
  EXPECT_EQ(s.attr_at(19, 40), qattr::HINT);
  EXPECT_EQ(s.attr_at(19, 33), qattr::DESK);
  EXPECT_EQ(s.text(22, 39, 45), " Enter ");
  EXPECT_EQ(s.text(20, 33, 47), " RESTART       ");
  EXPECT_EQ(s.text(21, 33, 47), " SERVICE       ");
  // The best topic is chosen first; the shadow falls below and to the left.
  EXPECT_EQ(s.attr_at(20, 33), qattr::KEYH);
  EXPECT_EQ(s.attr_at(20, 47), qattr::KEYH);
  EXPECT_EQ(s.attr_at(21, 33), qattr::DESK);
  EXPECT_EQ(s.attr_at(23, 31), qattr::SHADOW);
  EXPECT_EQ(s.attr_at(20, 30), qattr::SHADOW);
  // Both words stay lit on the input line below it.
  EXPECT_EQ(s.text(24, 2, 20), "restart the service");
  EXPECT_EQ(s.attr_at(24, 2), qattr::DESKR);
  EXPECT_EQ(s.attr_at(24, 10), qattr::TDESK);
  EXPECT_EQ(s.attr_at(24, 14), qattr::DESKR);

  EXPECT_EQ(lists[1]->attr_at(20, 35), qattr::DESK);
  EXPECT_EQ(lists[1]->attr_at(21, 35), qattr::KEYH);
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: SERVICE"), std::string::npos);
  EXPECT_EQ(t->text(2, 2, 9), "Services");
  // The list is gone from under the topic.
  EXPECT_EQ(t->text(20, 33, 47).find("RESTART"), std::string::npos);
}

TEST_F(PickList, KeysMoveTheChoiceWithinTheList) {
  rig.keys().type("restart service\r");
  for (const char* k : {"Up", "x", "End", "Down", "Home", "PgDn", "PgUp"}) rig.keys().key(k);
  rig.keys().type("\r\x1b");
  EXPECT_FALSE(askturn(rig.app));

  std::vector<int> chosen;  // the row lit on each screen of the list
  for (const TextScreen* s : list_screens()) chosen.push_back(s->attr_at(20, 35) == qattr::KEYH ? 20 : 21);
  // Up at the first stays, x is ignored, End the last, Down at the last
  // stays, Home the first, PgDn the last, PgUp the first.
  EXPECT_EQ(chosen, (std::vector<int>{20, 20, 20, 21, 21, 20, 21, 20}));
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: RESTART"), std::string::npos);
}

TEST_F(PickList, EscGoesBackToThePromptWithTheQuestion) {
  rig.keys().type("Restart service?\r\x1b");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_EQ(topic_screen(), nullptr);
  EXPECT_EQ(rig.app.view.level, 0);
  // The screen under the list is back.
  EXPECT_EQ(rig.screen().text(20, 30, 48), std::string(19, '\0'));

  rig.keys().key("Esc");  // at the prompt: leaves
  EXPECT_TRUE(askturn(rig.app));
  EXPECT_EQ(rig.display.waits.back().text(24, 2, 17), "Restart service?");
  // The next question starts empty again.
  rig.keys().key("Esc");
  EXPECT_TRUE(askturn(rig.app));
  EXPECT_EQ(rig.display.waits.back().text(24, 2, 17), std::string(16, '_'));
}

// With the mouse on, the wheel moves the choice and a click on a line takes
// it; a click on the frame or beside the list does nothing.
TEST_F(PickList, TheMouseChoosesToo) {
  rig.keys().type("restart service\r");
  rig.keys().wheel(true, 20, 35);
  rig.keys().click(19, 35);
  rig.keys().click(21, 60);
  rig.keys().click(20, 34);
  rig.keys().key("Esc");  // leaves the topic
  EXPECT_FALSE(askturn(rig.app));
  const auto lists = list_screens();
  ASSERT_GE(lists.size(), 2u);
  EXPECT_EQ(lists[1]->attr_at(21, 35), qattr::KEYH);  // after the wheel
  EXPECT_EQ(lists.back()->attr_at(21, 35), qattr::KEYH);
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: RESTART"), std::string::npos);
}

TEST_F(PickList, EscWithTodaysKeysAlsoKeepsTheQuestion) {
  rig.app.config.settings.KEYS = 1;
  rig.keys().type("Restart service?\r\x1b");
  EXPECT_FALSE(askturn(rig.app));
  rig.keys().key("Esc");
  EXPECT_TRUE(askturn(rig.app));
  EXPECT_EQ(rig.display.waits.back().text(24, 2, 17), "Restart service?");
}

TEST_F(PickList, ClearAnswersOpenAtOnceWithTheWordsAsUnderstood) {
  rig.keys().type("cpoy files\r\x1b");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_TRUE(list_screens().empty());
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: COPY FILE"), std::string::npos);
  // The slip and the plural in their vocabulary form, lit; the line's old
  // tail blanked.
  EXPECT_EQ(t->text(24, 2, 11), "COPY FILE ");
  for (int col : {2, 5, 7, 10}) EXPECT_EQ(t->attr_at(24, col), qattr::DESKR) << col;
  for (int col : {6, 11}) EXPECT_EQ(t->attr_at(24, col), qattr::TDESK) << col;
}

TEST_F(PickList, OnlyTheRankedSearchAsks) {
  rig.app.config.settings.SEARCH = 0;
  rig.keys().type("restart service\r\x1b");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_TRUE(list_screens().empty());
  const TextScreen* t = topic_screen();
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->text(1).find("Topic: RESTART"), std::string::npos);
}

TEST_F(PickList, NothingFoundShowsTheNotice) {
  rig.keys().type("zebra crossing\r");
  rig.keys().key_at(rig.machine.clock.now + 10, "k");
  EXPECT_FALSE(askturn(rig.app));
  EXPECT_TRUE(list_screens().empty());
  EXPECT_EQ(rig.display.waits.back().text(24, 34, 48), "No answer found");
}

}  // namespace
}  // namespace zem
