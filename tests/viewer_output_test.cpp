// Printing and saving the shown topic: the bytes written, the notices and
// the printer's retries, and what a failed job or save shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "viewer/topic_output.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::ViewerRig;
namespace attr = testing::attr;

using testing::kEsc;

// Records 1..60: "LINE n", except a blank one and one with spaces and bars.
std::vector<std::string> base60() {
  auto lines = testing::numbered(60);
  lines[11] = "      ";
  lines[12] = "a |link|  ";
  return lines;
}

std::string expected(int first, int count) {
  const auto lines = base60();
  std::string out;
  for (int r = first; r < first + count; ++r) {
    std::string l = lines[static_cast<std::size_t>(r - 1)];
    l.erase(l.find_last_not_of(' ') + 1);
    out += l + "\r\n";
  }
  return out;
}

// The first screen shown whose row 12 holds `text`, if any.
const TextScreen* shown_with(const ViewerRig& rig, const std::string& text) {
  for (const auto& s : rig.display.waits)
    if (s.text(12).find(text) != std::string::npos) return &s;
  return nullptr;
}

TEST(SaveTopic, WritesEveryLineWhateverThePage) {
  for (const char* key : {"F4", "M-f"}) {
    ViewerRig rig;
    rig.topicbase(base60());
    rig.keys().key("End");
    rig.keys().key(key);
    rig.keys().key(kEsc);
    rig.open(11, 45);
    EXPECT_EQ(rig.dir.read("ZEM.OUT"), expected(11, 45)) << key;
    EXPECT_EQ(rig.app.view.topline, 36) << key;  // topic line 26
  }
}

TEST(SaveTopic, NoticeStaysUpThenTheScreenComesBack) {
  ViewerRig rig;
  rig.topicbase(base60());
  rig.keys().key("End");
  rig.keys().key("F4");
  rig.keys().key(kEsc);
  rig.open(11, 45);

  const TextScreen* notice = shown_with(rig, "Saving");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(12, 37, 42), "Saving");  // 40 - 6/2
  EXPECT_EQ(notice->attr_at(12, 37), attr::DESKBL);
  EXPECT_EQ(notice->at(11, 5), make_cell(219, attr::DESK));
  EXPECT_EQ(notice->attr_at(14, 4), attr::SHADOW);
  EXPECT_EQ(rig.machine.clock.sleeps, std::vector<std::int64_t>{1075});

  // The page after End, as it was before the save, is what remains.
  const auto& h = rig.display.waits;
  ASSERT_GE(h.size(), 3u);
  EXPECT_EQ(h.back().cells, h[1].cells);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
}

TEST(SaveTopic, EmptyTopicAndASecondSave) {
  ViewerRig rig;
  rig.topicbase(base60());
  rig.keys().key("F4");
  rig.keys().key(kEsc);
  rig.open(1, 3);
  EXPECT_EQ(rig.dir.read("ZEM.OUT"), expected(1, 3));
  rig.keys().key("F4");
  rig.keys().key(kEsc);
  rig.open(5, 0);
  EXPECT_TRUE(std::filesystem::exists(rig.dir / "ZEM.OUT"));
  EXPECT_EQ(rig.dir.read("ZEM.OUT"), "");
  rig.keys().key("F4");
  rig.keys().key(kEsc);
  rig.open(12, 2);
  EXPECT_EQ(rig.dir.read("ZEM.OUT"), "\r\na |link|\r\n");
}

TEST(SaveTopic, LongMessageIsCutOnScreenOnly) {
  ViewerRig rig;
  rig.topicbase(base60());
  const std::string msg = std::string(60, 'm') + "0123456789";
  rig.app.config.msgtab[9] = msg;
  rig.keys().key("F4");
  rig.keys().key(kEsc);
  rig.open(1, 1);
  const TextScreen* notice = shown_with(rig, std::string(60, 'm'));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(12, 7, 72), msg.substr(0, 66));
  EXPECT_EQ(notice->char_at(12, 73), 0);  // the window's fill, not the 67th character
  EXPECT_EQ(rig.app.config.msg(9), msg);  // the configuration stays as read
}

TEST(SaveTopic, AFailedSaveShowsWhy) {
  ViewerRig rig;
  rig.topicbase(base60());
  // A directory in the way: nothing can be renamed over it.
  std::filesystem::create_directories(rig.dir / "ZEM.OUT" / "kept");
  rig.keys().key("F4");
  rig.keys().key(kEsc);
  rig.open(1, 3);
  const TextScreen* notice = shown_with(rig, "ZEM.OUT: ");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(12).find("Saving"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(rig.dir / "ZEM.OUT" / "kept"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir.path()), {}), 1);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
}

// Names planted beside ZEM.OUT are never followed: the save writes a file
// of its own making and renames it into place.
TEST(SaveTopic, PlantedLinksAreNotFollowed) {
  ViewerRig rig;
  rig.topicbase(base60());
  rig.dir.write("victim", "precious");
  for (const std::string& name : {"ZEM.OUT.tmp" + std::to_string(::getpid()), std::string("ZEM.OUT.tmp")})
    std::filesystem::create_symlink(rig.dir / "victim", rig.dir / name);
  rig.keys().key("F4");
  rig.keys().key(kEsc);
  rig.open(1, 3);
  EXPECT_EQ(rig.dir.read("victim"), "precious");
  EXPECT_EQ(rig.dir.read("ZEM.OUT"), expected(1, 3));
  EXPECT_FALSE(std::filesystem::is_symlink(rig.dir / "ZEM.OUT"));
  // An ordinary file, not a private temporary one; nothing else is left.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(std::filesystem::status(rig.dir / "ZEM.OUT").permissions()), 0666 & ~mask);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.dir.path()), {}), 4);
}

TEST(PrintTopic, ReadyPrinterGetsTheLinesAndAFormFeed) {
  const struct {
    int first, count;
    const char* key;
  } cases[] = {{11, 45, "F3"}, {11, 45, "M-p"}, {5, 0, "F3"}};
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase(base60());
    rig.keys().key("End");
    rig.keys().key(c.key);
    rig.keys().key(kEsc);
    rig.open(c.first, static_cast<std::int16_t>(c.count));
    ASSERT_EQ(rig.machine.printer.jobs.size(), 1u);
    EXPECT_EQ(rig.machine.printer.jobs[0], expected(c.first, c.count) + "\f\r\n");
    // Nothing is shown while printing.
    const auto& h = rig.display.waits;
    EXPECT_EQ(h.back().cells, h[h.size() - 2].cells);
    EXPECT_TRUE(rig.machine.speaker.tones.empty());
  }
}

TEST(PrintTopic, PrinterThatStaysOffGivesUpAfterTenAttempts) {
  ViewerRig rig;
  rig.topicbase(base60());
  rig.machine.printer.is_ready = false;
  rig.keys().key("F3");
  rig.keys().key_at(5000, kEsc);  // a key typed earlier would end the wait
  rig.open(1, 3);
  EXPECT_TRUE(rig.machine.printer.jobs.empty());
  EXPECT_EQ(rig.machine.printer.status_queries, 11);
  auto& tones = rig.machine.speaker.tones;
  ASSERT_EQ(tones.size(), 40u);
  for (std::size_t i = 0; i < tones.size(); ++i) EXPECT_EQ(tones[i].hertz, i % 2 == 0 ? 659 : 523);
  // Each attempt: the tune (a tick, then four notes of one tick), then 27 ticks.
  const auto& sleeps = rig.machine.clock.sleeps;
  ASSERT_EQ(sleeps.size(), 61u);  // 10 x 6, then the wait for Esc
  EXPECT_EQ(sleeps[5], 1032);
  EXPECT_EQ(sleeps[59], 1320);

  const TextScreen* notice = shown_with(rig, "Not ready");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->text(12, 36, 44), "Not ready");  // 40 - 4.5 rounds to 36
  EXPECT_EQ(notice->attr_at(12, 36), attr::DESKBL);
  EXPECT_NE(notice->text(11).find(" Printer "), std::string::npos);
  EXPECT_EQ(rig.display.waits.back().cells, rig.display.waits.front().cells);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
}

TEST(PrintTopic, KeyDuringTheWaitGivesUpAtTheEndOfThatAttempt) {
  ViewerRig rig;
  rig.topicbase(base60());
  rig.machine.printer.is_ready = false;
  rig.keys().key("F3");
  rig.keys().key_at(1070, "x");  // during the third attempt (1064..1096)
  rig.keys().key_at(5000, kEsc);
  rig.open(1, 3);
  EXPECT_TRUE(rig.machine.printer.jobs.empty());
  EXPECT_EQ(rig.machine.printer.status_queries, 4);
  EXPECT_EQ(rig.machine.speaker.tones.size(), 12u);
  EXPECT_TRUE(rig.app.view.backrq);  // the key was taken; Esc reached the viewer
}

TEST(PrintTopic, KeyInTheAttemptThatFindsThePrinterReadyStaysForTheViewer) {
  ViewerRig rig;
  rig.topicbase({"|a| |b|"});
  rig.machine.printer.readiness = {false, false};  // first asked, first attempt
  rig.keys().key("F3");
  rig.keys().key_at(1040, "Right");
  rig.keys().key_at(5000, kEsc);
  rig.open(1, 1);
  ASSERT_EQ(rig.machine.printer.jobs.size(), 1u);
  EXPECT_EQ(rig.machine.printer.jobs[0], "|a| |b|\r\n\f\r\n");  // as stored
  EXPECT_EQ(rig.sellink(), 2);
}

TEST(PrintTopic, RefusedJobShowsTheReason) {
  ViewerRig rig;
  rig.topicbase(base60());
  rig.machine.printer.refuse_reason = "queue stopped";
  rig.keys().key("F3");
  rig.keys().key(kEsc);
  rig.open(1, 3);
  const TextScreen* notice = shown_with(rig, "queue stopped");
  ASSERT_NE(notice, nullptr);
  EXPECT_NE(notice->text(11).find(" Printer "), std::string::npos);
  EXPECT_EQ(rig.display.waits.back().cells, rig.display.waits.front().cells);
  EXPECT_EQ(rig.app.kit.stack.depth, 0);
}

}  // namespace
}  // namespace zem
