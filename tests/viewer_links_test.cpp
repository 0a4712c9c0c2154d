// Following links: programs run through the shell, screen images shown
// until a key, and the viewer's page back afterwards as it was.
#include <gtest/gtest.h>

#include "viewer/link_actions.h"
#include "viewer/page.h"
#include "viewer_rig.h"

namespace zem {
namespace {

using testing::ViewerRig;
namespace attr = testing::attr;

using testing::kEsc;
using testing::kEnter;

TEST(LinkKind, ImageBeforeProgramBeforePhrase) {
  const struct {
    std::string target;
    LinkKind kind;
  } cases[] = {
      {"PIC.SCR", LinkKind::kImage},
      {"SHOW.SCR.BAT", LinkKind::kImage},
      {"RUN.BAT X.SCR", LinkKind::kImage},
      {"EDIT.EXE NOTES.TXT", LinkKind::kProgram},
      {"CHKDSK.COM", LinkKind::kProgram},
      {"GO.BAT", LinkKind::kProgram},
      {"VISIT WWW.COMPANY", LinkKind::kProgram},
      {"PRINTER SETUP", LinkKind::kPhrase},
      {"EDIT.EX", LinkKind::kPhrase},
      {"pic.scr", LinkKind::kPhrase},  // the target is upper-cased before it is classified
      {"", LinkKind::kPhrase},
  };
  for (const auto& c : cases) EXPECT_EQ(linkkind(c.target), c.kind) << c.target;
}

// The program is named in upper case (found under any case); its arguments
// go as the author wrote them, or a case-sensitive system would get other
// file names.
TEST(ProgramLink, RunsTheArgumentsAsWrittenAndReturnsToThePage) {
  for (const std::int16_t cls : {std::int16_t{0}, std::int16_t{-1}}) {
    ViewerRig rig;
    rig.app.config.settings.CLS = cls;
    rig.topicbase({"Plain |intro| then |Edit.exe   notes.txt |", "Visit |www.company site|"});
    struct Seen {
      int row, col, depth;
      bool visible;
    };
    std::vector<Seen> seen;
    rig.machine.shell.on_run = [&](const std::string&) {
      const TextScreen& s = rig.app.kit.screen;
      seen.push_back({s.cursor_row, s.cursor_col, rig.app.kit.stack.depth, s.cursor_visible});
    };
    rig.keys().key("Right");
    rig.keys().key(kEnter);
    rig.keys().key(kEnter);  // the same link again, from the same page
    rig.keys().key("Right");
    rig.keys().key(kEnter);
    rig.keys().key(kEsc);
    rig.open(1, 2);
    const TextScreen before = rig.display.waits.front();
    while (viewturn(rig.app)) {
    }

    const auto& runs = rig.machine.shell.runs;
    ASSERT_EQ(runs.size(), 3u) << cls;
    EXPECT_EQ(runs[0].command, "EDIT.EXE notes.txt ");
    EXPECT_EQ(runs[0].cleared, cls != 0);
    EXPECT_EQ(runs[0].base_dir, rig.app.db.dir);
    EXPECT_EQ(runs[1].command, "EDIT.EXE notes.txt ");
    EXPECT_EQ(runs[2].command, "WWW.COMPANY site");  // ".COM" inside a word runs it
    for (const Seen& s : seen) {
      EXPECT_EQ(s.row, 1);
      EXPECT_EQ(s.col, 1);
      EXPECT_TRUE(s.visible);
      EXPECT_EQ(s.depth, 1);
    }
    EXPECT_EQ(rig.app.view.level, 0);  // Esc left level 1 after the programs
    EXPECT_EQ(rig.app.kit.stack.depth, 0);
    EXPECT_FALSE(rig.screen().cursor_visible);
    // Each return showed the page as it was left, with the link still selected.
    const auto& h = rig.display.waits;
    ASSERT_EQ(h.size(), 6u);
    EXPECT_EQ(h[2].cells, h[1].cells);
    EXPECT_EQ(h[3].cells, h[1].cells);
    EXPECT_EQ(h[1].attr_at(2, 22), attr::KEYH);
    EXPECT_EQ(h[5].cells, h[4].cells);
    EXPECT_EQ(before.attr_at(2, 9), attr::KEYH);
  }
}

// A screen image file: the 7-byte header, then character and attribute bytes.
std::string image(int cells, char first) {
  std::string f = "HEADER!";
  for (int i = 0; i < cells; ++i) {
    f += static_cast<char>(first + i % 26);
    f += static_cast<char>(i % 256);
  }
  return f;
}

TEST(ImageLink, ShownOverTheWholeScreenUntilAKey) {
  const struct {
    const char* name;
    std::string link;
    std::string disk_name;
    std::optional<std::string> file;
    std::size_t cells_from_file;  // the rest shows what the work array held
  } cases[] = {
      {"full image, name in another case", "|Pic.scr|", "pic.scr", image(2000, 'A'), 2000},
      {"image before batch file", "|show.scr.bat|", "SHOW.SCR.BAT", image(2000, 'a'), 2000},
      {"short image", "|PIC.SCR|", "PIC.SCR", image(5, 'A'), 5},
      {"missing image", "|none.scr|", "", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase({c.link});
    if (c.file) rig.dir.write(c.disk_name, *c.file);
    rig.app.config.settings.CLS = -1;
    rig.keys().key(kEnter);
    rig.keys().key("y");               // typed ahead: discarded
    rig.keys().key_at(1001, "x");      // closes the image
    rig.keys().key_at(1002, kEsc);
    rig.open(1, 1);
    const auto held = rig.app.kit.cellbuf;  // the topic window's work
    while (viewturn(rig.app)) {
    }

    const auto& h = rig.display.waits;
    ASSERT_EQ(h.size(), 3u) << c.name;
    const TextScreen& shown = h[1];
    for (std::size_t i = 0; i < kCells; ++i) {
      const Cell want = i < c.cells_from_file
                            ? make_cell(static_cast<std::uint8_t>((*c.file)[7 + 2 * i]),
                                        static_cast<std::uint8_t>((*c.file)[8 + 2 * i]))
                            : held[i];
      ASSERT_EQ(shown.cells[i], want) << c.name << " cell " << i;
    }
    EXPECT_FALSE(shown.cursor_visible) << c.name;
    if (c.file) {
      EXPECT_EQ(h[2].cells, h[0].cells) << c.name;
    } else {  // and why on the input line (LinkFailure)
      for (int row : {1, 2, 22, 23, 25}) EXPECT_EQ(h[2].text(row), h[0].text(row)) << c.name << " row " << row;
    }
    EXPECT_TRUE(rig.machine.shell.runs.empty()) << c.name;
    EXPECT_EQ(rig.app.kit.stack.depth, 0) << c.name;
    EXPECT_EQ(rig.keys().pending(), 0u) << c.name;
  }
}

// A picture that cannot be shown or a program that cannot run: the image
// branch still shows the work array until a key, but back on the page the
// reason stands on the input line, in the notices' colours, until the page
// is left; the program branch says why without handing the terminal over.
TEST(LinkFailure, ReasonStandsOnTheInputLine) {
  const struct {
    std::string link, refusal, reason;
  } cases[] = {
      {"|none.scr|", "", "NONE.SCR: missing"},
      {"|empty.scr|", "", "EMPTY.SCR: holds no screen image"},
      {"|run.bat x|", "RUN.BAT: no such program in the help base's directory or on PATH",
       "RUN.BAT: no such program in the help base's directory or on PATH"},
  };
  for (const auto& c : cases) {
    ViewerRig rig;
    rig.topicbase({c.link});
    rig.dir.write("EMPTY.SCR", "HEADER!");
    rig.machine.shell.refusal = c.refusal;
    rig.keys().key(kEnter);
    if (c.refusal.empty()) rig.keys().key_at(1001, "x");  // closes the picture
    rig.keys().key_at(1002, kEsc);
    rig.open(1, 1);
    while (viewturn(rig.app)) {
    }
    const auto& h = rig.display.waits;
    const TextScreen& back = h.back();
    std::string want = c.reason;
    want.resize(78, ' ');
    EXPECT_EQ(back.text(24, 2, 79), want) << c.link;
    EXPECT_EQ(back.attr_at(24, 2), attr::DESKBL) << c.link;
    EXPECT_EQ(back.text(2), h.front().text(2)) << c.link;  // the page as it was
    EXPECT_TRUE(rig.machine.shell.runs.empty()) << c.link;
    EXPECT_EQ(rig.app.kit.stack.depth, 0) << c.link;
  }
}

}  // namespace
}  // namespace zem
