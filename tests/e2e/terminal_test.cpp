// The terminal backend on a real pseudo-terminal: colours, blink, glyphs,
// keys, resizing, stopping, children and the terminal given back at the end.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/cp437.h"
#include "platform/scan_codes.h"
#include "pty_screen.h"
#include "../temp_dir.h"

namespace zem::e2e {
namespace {

// PC colour n shows as ANSI colour kAnsi[n].
constexpr std::array<int, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
constexpr int ansi(int pc) { return kAnsi[static_cast<std::size_t>(pc)]; }

SpawnOptions probe(std::vector<std::string> args = {}, std::string term = "xterm-256color") {
  SpawnOptions o;
  o.argv = {ZEM_TERMPROBE};
  o.argv.insert(o.argv.end(), args.begin(), args.end());
  o.term = std::move(term);
  return o;
}

std::string key_line(int n, const std::string& hex) { return "Key #" + std::to_string(n) + ": " + hex; }

// The probe's spelling of a key text: its bytes in hexadecimal ("00 3B").
std::string key_hex(const std::string& key) {
  std::string out;
  char b[4];
  for (const char c : key) {
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
    out += (out.empty() ? "" : " ") + std::string(b);
  }
  return out;
}

// The state letter of a process (R, S, T for stopped, ...).
char process_state(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return '?';
  char state = '?';
  if (std::fscanf(f, "%*d (%*[^)]) %c", &state) != 1) state = '?';
  std::fclose(f);
  return state;
}

void quit(PtyScreen& t) {
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST(Terminal, ColoursOfEveryForegroundOnEveryBackground) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    const bool eight = std::string(term) == "xterm";
    PtyScreen t(probe({}, term));
    EXPECT_EQ(t.settle([&](Expected& e) {
      e.contains(t.row_text(1), "zem terminal probe", "title");
      for (int bg = 0; bg < 8; ++bg)
        for (int fg = 0; fg < 16; ++fg) {
          const CellInfo c = t.cell(2 + bg, 2 + 3 * fg);
          const std::string at = std::string(term) + " fg " + std::to_string(fg) + " bg " + std::to_string(bg);
          e.equal(c.ch, static_cast<char32_t>("0123456789ABCDEF"[fg]), at);
          e.equal(c.fg, eight ? ansi(fg) % 8 : ansi(fg), at + " foreground");
          e.equal(c.bg, ansi(bg), at + " background");
          e.equal(c.bold, eight && fg >= 8, at + " bold");
          e.equal(c.blink, false, at + " blink");
        }
      e.equal(t.cell(10, 2).ch, U'B', "blinking text");
      e.equal(t.cell(10, 2).blink, true, "blinking text blinks");
      e.equal(t.cell(10, 2).fg, eight ? 3 : 11, "blinking text colour");
      e.equal(t.cell(10, 10).ch, U'S', "steady text");
      e.equal(t.cell(10, 10).blink, false, "steady text blinks");
    }), "");
    quit(t);
  }
}

// NO_COLOR (set, and not empty) leaves the terminal's own colours
// everywhere; what was a light bar or selection shows in reverse, bright
// text on a dark background in bold.
TEST(Terminal, NoColourDrawsWithAttributesAlone) {
  const struct {
    int fg, bg;
    bool reverse, bold;
  } cells[] = {
      {11, 1, false, true},   // light cyan on blue: topic text
      {7, 1, false, false},   // grey on blue
      {0, 3, true, false},    // black on cyan: a selected link
      {0, 7, true, false},    // black on grey: a bar
      {1, 3, true, false},    // blue on cyan
      {15, 0, false, true},   // white on black
      {14, 6, false, true},   // yellow on brown
      {4, 2, true, false},    // red on green
  };
  for (const char* no_colour : {"1", ""}) {
    SpawnOptions o = probe();
    o.env = {{"NO_COLOR", no_colour}};
    PtyScreen t(o);
    const bool plain = *no_colour != 0;
    EXPECT_EQ(t.settle([&](Expected& e) {
      e.contains(t.row_text(1), "zem terminal probe", "title");
      for (const auto& c : cells) {
        const CellInfo got = t.cell(2 + c.bg, 2 + 3 * c.fg);
        const std::string at = std::string("NO_COLOR=") + no_colour + " fg " + std::to_string(c.fg) + " bg " +
                               std::to_string(c.bg);
        e.equal(got.fg, plain ? -1 : ansi(c.fg), at + " foreground");
        e.equal(got.bg, plain ? -1 : ansi(c.bg), at + " background");
        e.equal(got.reverse, plain && c.reverse, at + " reverse");
        e.equal(got.bold, plain && c.bold, at + " bold");
      }
      e.equal(t.cell(10, 2).blink, true, "blinking text blinks");
    }), "");
    quit(t);
  }
}

TEST(Terminal, AllGlyphsOfTheCodePage) {
  PtyScreen t(probe());
  EXPECT_EQ(t.settle([&](Expected& e) {
    for (int code = 0; code < 256; ++code) {
      const char32_t want = code == 0 ? U' ' : cp437_to_unicode(static_cast<std::uint8_t>(code));
      e.equal(t.cell(12 + code / 32, 2 + code % 32).ch, want, "code " + std::to_string(code));
    }
    e.equal(t.cell(12, 3).ch, U'\u263A', "code 1");
    e.equal(t.cell(12 + 179 / 32, 2 + 179 % 32).ch, U'\u2502', "code 179");
    e.equal(t.cell(12 + 254 / 32, 2 + 254 % 32).ch, U'\u25A0', "code 254");
    // A window corner of each style.
    e.equal(t.cell(2, 52).ch, U'\u250C', "single frame");
    e.equal(t.cell(2, 67).ch, U'\u2554', "double frame");
  }), "");
  quit(t);
}

TEST(Terminal, KeysArriveAsDosKeyTexts) {
  using namespace scan;
  const auto x = [](int code) { return std::string{'\0', static_cast<char>(code)}; };
  const struct {
    const char* name;
    std::string bytes;
    std::string key;
  } keys[] = {
      {"F1", "\x1bOP", x(kF1)},         {"F2", "\x1b[12~", x(kF2)},     {"F3", "\x1bOR", x(kF3)},
      {"F4", "\x1bOS", x(kF4)},         {"F5", "\x1b[15~", x(kF5)},     {"F6", "\x1b[17~", x(kF6)},
      {"F7", "\x1b[18~", x(kF7)},       {"F8", "\x1b[19~", x(kF8)},     {"F9", "\x1b[20~", x(kF9)},
      {"F10", "\x1b[21~", x(kF10)},     {"F11", "\x1b[23~", x(kF11)},   {"F12", "\x1b[24~", x(kF12)},
      {"Up", "\x1b[A", x(kUp)},         {"Down", "\x1bOB", x(kDown)},   {"Right", "\x1b[C", x(kRight)},
      {"Left", "\x1bOD", x(kLeft)},     {"Home", "\x1b[H", x(kHome)},   {"Home 1~", "\x1b[1~", x(kHome)},
      {"End", "\x1b[F", x(kEnd)},       {"End 4~", "\x1b[4~", x(kEnd)}, {"PgUp", "\x1b[5~", x(kPgUp)},
      {"PgDn", "\x1b[6~", x(kPgDn)},    {"Ins", "\x1b[2~", x(kIns)},    {"Del", "\x1b[3~", x(kDel)},
      {"Alt+H", "\x1bh", x(kAltH)},     {"Ctrl+F6", "\x1b[17;5~", x(kCtrlF6)},
      {"Enter", "\r", "\r"},             {"Backspace", "\x7f", "\x08"},   {"e acute", "\xc3\xa9", "\x82"},
      {"Linux F1", "\x1b[[A", x(kF1)},
  };
  PtyScreen t(probe());
  ASSERT_TRUE(t.wait_text("Keys:"));
  int n = 0;
  for (const auto& k : keys) {
    t.send(k.bytes);
    EXPECT_TRUE(t.wait_text(key_line(++n, key_hex(k.key)))) << k.name << "\n" << t.row_text(21);
  }
  // A lone Esc is decided without another key.
  t.send("\x1b");
  EXPECT_TRUE(t.wait_text(key_line(++n, "1B"))) << t.row_text(21);
  // A character without a CP437 form is no key.
  t.send("\xe2\x82\xac" "x");
  EXPECT_TRUE(t.wait_text(key_line(++n, "78"))) << t.row_text(21);
  quit(t);
}

TEST(Terminal, ResizeIsNoKeyButPresentsAgain) {
  PtyScreen t(probe());
  ASSERT_TRUE(t.wait_text("Keys:"));
  t.send("a");
  ASSERT_TRUE(t.wait_text(key_line(1, "61")));
  // The program presents again before it reads the next key, so once that
  // key shows, the screen is the one drawn for the new size. Larger: the
  // screen centred (2 rows and 10 columns in), the rest in the terminal's
  // own colours.
  t.resize(30, 100);
  t.send("b");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(2 + 21), key_line(2, "62"), "key row");  // the resize made no key
    e.equal(t.row_text(3).find("zem terminal probe"), std::string::size_type{11}, "title");
    e.equal(t.cell(3, 11).bg, 7, "title bar's start");
    e.equal(t.cell(3, 90).bg, 7, "title bar's end");
    e.equal(t.cell(3, 91).bg, -1, "right of the screen");
    e.equal(t.cell(2, 11).bg, -1, "above the screen");
    e.equal(t.cell(3, 10).bg, -1, "left of the screen");
    e.equal(t.cell(2 + 12, 10 + 3).ch, U'\u263A', "glyph 1");
    e.contains(t.row_text(2 + 24), "Keys:", "last row");
  }), "");
  // Smaller: one line says so, and keys wait until the screen fits again.
  t.resize(21, 60);
  t.send("c");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.equal(t.row_text(11).find("zem needs a terminal of at least 80x25 (this one is 60x21)"),
            std::string::size_type{1}, "notice");
    e.lacks(t.screen_text(), "Keys:", "screen");
  }), "");
  t.resize(25, 80);
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(21), key_line(3, "63"), "key row");
    e.contains(t.row_text(1), "zem terminal probe", "title");
    e.equal(t.cell(1, 80).bg, 7, "title bar's end");
    e.contains(t.row_text(24), "Keys:", "last row");
  }), "");
  quit(t);
}

TEST(Terminal, GivenBackAtExit) {
  SpawnOptions o = probe({"--block"});
  o.before = "shell$ ";
  PtyScreen t(o);
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(24), "Keys:", "last row");
    e.equal(t.altscreen(), true, "alternate screen");
    e.equal(t.cursor_visible(), true, "cursor visible");
    e.equal(t.cursor().row, 21, "cursor row");  // row 22 of the model
    e.equal(t.cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK, "cursor shape");
  }), "");
  t.send("\x1b");
  ASSERT_TRUE(t.wait_text(key_line(1, "1B")));
  t.send("\x1b");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_FALSE(t.altscreen());
  EXPECT_TRUE(t.cursor_visible());
  EXPECT_EQ(t.row_text(1).substr(0, 7), "shell$ ");
  const termios m = t.modes();
  EXPECT_TRUE(m.c_lflag & ECHO);
  EXPECT_TRUE(m.c_lflag & ICANON);
}

// Flow control is off while the program has the terminal: Ctrl+S is a key
// (with IXON on it would freeze the output); at the end it is on again.
TEST(Terminal, CtrlSIsAKeyNotFlowControl) {
  PtyScreen t(probe());
  ASSERT_TRUE(t.wait_text("Keys:"));
  EXPECT_FALSE(t.modes().c_iflag & IXON);
  t.send("\x13");
  EXPECT_TRUE(t.wait_text(key_line(1, "13")));
  t.send("k");
  EXPECT_TRUE(t.wait_text(key_line(2, "6B")));
  quit(t);
  EXPECT_TRUE(t.modes().c_iflag & IXON);
}

TEST(Terminal, UnderlineCursorByDefault) {
  PtyScreen t(probe());
  ASSERT_TRUE(t.wait_text("Keys:"));
  // The shape goes out after the screen.
  EXPECT_TRUE(t.wait_for([&] { return t.cursor_shape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }))
      << t.cursor_shape();
  quit(t);
}

TEST(Terminal, EndingSignalsRestoreTheTerminal) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    PtyScreen t(probe());
    ASSERT_TRUE(t.wait_text("Keys:"));
    if (sig == SIGINT)
      t.send("\x03");  // Ctrl+C
    else
      ::kill(-t.foreground(), sig);
    EXPECT_EQ(t.wait_exit(), 128 + sig);
    EXPECT_FALSE(t.altscreen()) << sig;
    EXPECT_TRUE(t.cursor_visible()) << sig;
    EXPECT_TRUE(t.modes().c_lflag & ICANON) << sig;
  }
}

TEST(Terminal, CtrlZStopsWithTheTerminalRestoredAndRepaintsOnContinue) {
  PtyScreen t(probe());
  ASSERT_TRUE(t.wait_text("Keys:"));
  const pid_t job = t.foreground();
  t.send("\x1a");
  ASSERT_TRUE(t.wait_for([&] { return !t.altscreen(); }));
  EXPECT_TRUE(t.wait_for([&] { return process_state(job) == 'T'; })) << "not stopped";
  EXPECT_TRUE(t.cursor_visible());
  EXPECT_TRUE(t.modes().c_lflag & ICANON);
  ::kill(-job, SIGCONT);
  ASSERT_TRUE(t.wait_for([&] { return t.altscreen(); }));
  EXPECT_TRUE(t.wait_text("zem terminal probe"));
  EXPECT_FALSE(t.modes().c_lflag & ICANON);
  t.send("k");
  EXPECT_TRUE(t.wait_text(key_line(1, "6B")));
  quit(t);
}

// A directory with one program link target in it, a script.
struct ScriptDir {
  explicit ScriptDir(const std::string& body) { dir.write("CHILD.BAT", "echo $$ > child.pid\n" + body); }
  // The child's process id, once it has started.
  pid_t child() const {
    const std::string pid = dir.read("child.pid");
    return pid.empty() || pid.back() != '\n' ? 0 : static_cast<pid_t>(std::stol(pid));
  }
  testing::TempDir dir;
};

SpawnOptions probe_in(const ScriptDir& d) {
  SpawnOptions o = probe({"--run", "CHILD.BAT"});
  o.cwd = d.dir.path().string();
  return o;
}

TEST(Terminal, ChildProgramGetsTheTerminalAndGivesItBackInOrder) {
  // The child leaves raw mode and the normal screen behind.
  ScriptDir d("stty raw -echo; printf '\\033[?1049l'; echo child-ran\n");
  PtyScreen t(probe_in(d));
  ASSERT_TRUE(t.wait_text("Keys:"));
  t.send("r");
  ASSERT_TRUE(t.wait_text(key_line(1, "72")));
  // The next key is read only once the child has ended and the program has
  // the terminal back.
  t.send("\x1b[A");
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.contains(t.row_text(21), key_line(2, key_hex({'\0', static_cast<char>(scan::kUp)})), "key row");
    e.equal(t.altscreen(), true, "alternate screen");
    e.contains(t.row_text(1), "zem terminal probe", "title");
    e.lacks(t.screen_text(), "child-ran", "screen");
  }), "");
  EXPECT_NE(d.child(), 0);
  const termios m = t.modes();
  EXPECT_TRUE(m.c_lflag & ISIG);  // the program's modes again, not raw
  EXPECT_FALSE(m.c_lflag & ECHO);
  quit(t);
  EXPECT_TRUE(t.modes().c_lflag & ECHO);
}

TEST(Terminal, MissingChildProgramIsToldAndTheProgramGoesOn) {
  PtyScreen t(probe({"--run", "NO-SUCH-PROGRAM.BAT X"}));
  ASSERT_TRUE(t.wait_text("Keys:"));
  t.send("r");
  ASSERT_TRUE(t.wait_text(key_line(1, "72")));
  EXPECT_TRUE(t.wait_text("Run: NO-SUCH-PROGRAM.BAT: no such program"));
  t.send("z");
  EXPECT_TRUE(t.wait_text(key_line(2, "7A")));
  quit(t);
}

// SIGTERM while a program link's child runs: the child gets it too and is
// waited for, and the terminal is given back before the program ends.
TEST(Terminal, EndingSignalDuringAChildEndsTheChildFirst) {
  for (int sig : {SIGTERM, SIGHUP}) {
    ScriptDir d("read line\n");
    PtyScreen t(probe_in(d));
    ASSERT_TRUE(t.wait_text("Keys:"));
    const pid_t program = t.foreground();
    t.send("r");
    ASSERT_TRUE(t.wait_for([&] { return d.child() != 0; }));
    const pid_t child = d.child();
    ::kill(program, sig);
    EXPECT_EQ(t.wait_exit(), 128 + sig);
    EXPECT_FALSE(t.altscreen()) << sig;
    EXPECT_TRUE(t.cursor_visible()) << sig;
    EXPECT_TRUE(t.modes().c_lflag & ICANON) << sig;
    EXPECT_EQ(::kill(child, 0), -1) << sig << ": the child still runs";
  }
}

// Ctrl+Z stops the child (it has the terminal) and the program with it,
// the terminal given back; continued, both go on, and the child's end
// brings the program's screen back.
TEST(Terminal, CtrlZDuringAChildStopsBothAndRestoresTheTerminal) {
  ScriptDir d("read line\n");
  PtyScreen t(probe_in(d));
  ASSERT_TRUE(t.wait_text("Keys:"));
  const pid_t program = t.foreground();
  t.send("r");
  ASSERT_TRUE(t.wait_for([&] { return d.child() != 0; }));
  const pid_t child = d.child();
  t.send("\x1a");
  EXPECT_TRUE(t.wait_for([&] { return process_state(program) == 'T' && process_state(child) == 'T'; }))
      << process_state(program) << process_state(child);
  EXPECT_TRUE(t.wait_for([&] { return !t.altscreen(); }));
  EXPECT_TRUE(t.modes().c_lflag & ICANON);
  ::kill(-program, SIGCONT);
  ASSERT_TRUE(t.wait_for([&] { return process_state(child) != 'T' && t.altscreen(); }));
  t.send("\r");  // the child's line: it ends
  EXPECT_TRUE(t.wait_text("zem terminal probe"));
  t.send("k");
  EXPECT_TRUE(t.wait_text(key_line(2, "6B")));
  quit(t);
}

TEST(Terminal, FatalWindowStaysOnTheNormalScreen) {
  SpawnOptions o = probe({"--fatal"});
  o.before = "line one\r\nline two\r\n";
  PtyScreen t(o);
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_FALSE(t.altscreen());
  EXPECT_NE(t.row_text(2).find("Something went wrong"), std::string::npos) << t.screen_text();
  EXPECT_EQ(t.cell(1, 1).ch, U'\u250C');
  EXPECT_EQ(t.cell(2, 3).bg, 4);  // blue
  EXPECT_EQ(t.cursor().row, 4);   // row 5
  EXPECT_EQ(t.cursor().col, 0);
  EXPECT_TRUE(t.cursor_visible());
}

TEST(Terminal, LineDrawingAndAsciiWithoutUtf8) {
  SpawnOptions o = probe();
  o.locale = "C";
  PtyScreen t(o);
  EXPECT_EQ(t.settle([&](Expected& e) {
    e.equal(t.cell(2, 52).ch, U'\u250C', "single frame");  // from the line-drawing set
    e.equal(t.cell(2, 67).ch, U'\u250C', "double frame");  // double lines as single ones
    e.equal(t.cell(12 + 130 / 32, 2 + 130 % 32).ch, U'e', "code 130");
  }), "");
  quit(t);
}

TEST(Terminal, LongWorkPresentsWhileBusy) {
  PtyScreen t(probe({"--work"}));
  ASSERT_TRUE(t.wait_text("Keys:"));
  t.send("w");
  EXPECT_TRUE(t.wait_text("Working"));
  EXPECT_TRUE(t.wait_text("Done"));
  quit(t);
}

TEST(Terminal, BellRings) {
  PtyScreen t(probe());
  ASSERT_TRUE(t.wait_text("Keys:"));
  t.send("\a");
  ASSERT_TRUE(t.wait_text(key_line(1, "07")));
  EXPECT_TRUE(t.wait_for([&] { return t.bells() == 1; }));
  quit(t);
}

// zem itself refuses to draw without a terminal it knows.
TEST(Terminal, ZemNeedsATerminal) {
  {
    SpawnOptions o;
    o.argv = {ZEM_BINARY};
    o.term = "no-such-terminal-type";
    PtyScreen t(o);
    EXPECT_EQ(t.wait_exit(), 2);
    EXPECT_NE(t.row_text(1).find("zem: "), std::string::npos) << t.screen_text();
    EXPECT_NE(t.row_text(1).find("no-such-terminal-type"), std::string::npos);
    EXPECT_EQ(t.row_text(2).find_first_not_of(' '), std::string::npos);
    EXPECT_FALSE(t.altscreen());
  }
  {
    // Standard input not a terminal: run with /dev/null, standard error in a file.
    const auto err = std::filesystem::temp_directory_path() / ("zem_e2e_err_" + std::to_string(::getpid()));
    const std::string cmd = std::string(ZEM_BINARY) + " </dev/null 2>" + err.string();
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 2);
    std::FILE* f = std::fopen(err.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    std::filesystem::remove(err);
    EXPECT_TRUE(text.starts_with("zem: ")) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
  }
}

}  // namespace
}  // namespace zem::e2e
