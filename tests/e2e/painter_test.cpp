// What the terminal shows after each update equals the model, cell by cell:
// the backend sends only what changed (attributes kept between updates,
// scrolled lines, erased blanks), so every shortcut
// is checked against a terminal emulator's screen, on terminals with and
// without background-colour erase, filling the terminal and centred in a
// larger one.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <clocale>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/real/colors.h"
#include "platform/cp437.h"
#include "platform/real/terminal.h"
#include "platform/real/terminfo.h"
#include "screen/video.h"

namespace zem::e2e {
namespace {

// A Terminal on a pseudo-terminal whose other side is read into libvterm.
class Emulated {
 public:
  Emulated(const std::string& term, int rows, int cols) : rows_(rows), cols_(cols) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::openpty(&master_, &slave_, nullptr, nullptr, &ws);
    termios t{};
    ::tcgetattr(slave_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(slave_, TCSANOW, &t);
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    std::string why;
    const std::optional<TermCaps> caps = TermCaps::load(term, slave_, why);
    EXPECT_TRUE(caps) << why;
    depth_ = color_depth(caps->colors, caps->pairs);
    terminal_ = std::make_unique<Terminal>(TerminalSetup{slave_, slave_, *caps, true, -1, {}});
  }
  ~Emulated() {
    terminal_.reset();
    ::close(slave_);
    ::close(master_);
    vterm_free(vt_);
  }
  Emulated(const Emulated&) = delete;
  Emulated& operator=(const Emulated&) = delete;

  // Presents `s` and gives the emulator every byte of it. A mark written
  // after the update tells where its bytes end, however late they arrive.
  // Like some terminals that claim an entry with REP, the emulated one
  // ignores it: a repeated character must be written out.
  void present(const TextScreen& s) {
    terminal_->present(s);
    const std::string mark = "\x1b_update " + std::to_string(++updates_) + "\x1b\\";
    ::write(slave_, mark.data(), mark.size());
    std::string bytes;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    char buf[16384];
    while (bytes.find(mark) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) bytes.append(buf, static_cast<std::size_t>(n));
    }
    bytes = std::regex_replace(bytes.substr(0, bytes.find(mark)), std::regex("\x1b\\[[0-9]*b"), "");
    vterm_input_write(vt_, bytes.data(), bytes.size());
  }

  // The first cell that differs from the model ("" when none does); cells
  // outside the model must be blank in the terminal's own colours.
  std::string differs(const TextScreen& s) const {
    const int top = (rows_ - kRows) / 2, left = (cols_ - kCols) / 2;
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        const std::string at = "terminal row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
        const int mr = r - top, mc = c - left;
        if (mr < 0 || mr >= kRows || mc < 0 || mc >= kCols) {
          if (ch != U' ' || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) return at + ": outside the model, not blank";
          continue;
        }
        const std::uint8_t code = s.char_at(mr + 1, mc + 1);
        const char32_t want = code == 0 ? U' ' : cp437_to_unicode(code);
        const TermColor tc = term_color(s.attr_at(mr + 1, mc + 1), depth_);
        if (ch != want) return at + ": character";
        if (!VTERM_COLOR_IS_INDEXED(&cell.bg) || cell.bg.indexed.idx != tc.bg) return at + ": background";
        if (want == U' ') continue;  // a blank shows no foreground
        if (!VTERM_COLOR_IS_INDEXED(&cell.fg) || cell.fg.indexed.idx != tc.fg) return at + ": foreground";
        if (static_cast<bool>(cell.attrs.blink) != tc.blink) return at + ": blink";
        if (static_cast<bool>(cell.attrs.bold) != tc.bold) return at + ": bold";
      }
    if (s.cursor_visible) {
      VTermPos pos{};
      vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
      if (pos.row != top + s.cursor_row - 1 || pos.col != left + s.cursor_col - 1)
        return "cursor at terminal row " + std::to_string(pos.row + 1) + " column " + std::to_string(pos.col + 1);
    }
    return "";
  }

 private:
  int rows_, cols_;
  int master_ = -1, slave_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::unique_ptr<Terminal> terminal_;
  ColorDepth depth_ = ColorDepth::sixteen;
  int updates_ = 0;
};

constexpr std::uint8_t kText = 0x1F, kFrame = 0x1B, kMark = 0x9B, kLink = 0x30;

// A topic page: a frame, 20 lines from `first`, a link on each, the
// scroll marks blinking on the frame where there is more above or below.
void page(TextScreen& s, int first, bool above, bool below) {
  vprint(s, std::string(80, '\xCD'), 1, 1, kFrame);
  vprint(s, " Topic ", 1, 30, kFrame);
  for (int r = 2; r <= 21; ++r) {
    vprint(s, std::string(78, ' '), r, 2, kText);
    vprint(s, "\xB3", r, 1, kFrame);
    vprint(s, "\xB3", r, 80, kFrame);
    const int n = first + r - 2;
    if (n % 3 == 0) continue;  // some lines are empty
    vprint(s, "Line " + std::to_string(n) + " of the topic, with a", r, 3, kText);
    vprint(s, "link", r, 30 + n % 20, kLink);
  }
  if (above) vprint(s, "\x18", 2, 1, kMark);
  if (below) vprint(s, "\x19", 21, 80, kMark);
  vprint(s, std::string(80, '\xC4'), 22, 1, kFrame);
}

struct Step {
  const char* what;
  std::function<void(TextScreen&)> change;
};

const std::vector<Step>& steps() {
  static const std::vector<Step> all = {
      {"first page", [](TextScreen& s) { page(s, 1, false, true); }},
      {"one line down: the up mark comes", [](TextScreen& s) { page(s, 2, true, true); }},
      {"one more: the marks stay", [](TextScreen& s) { page(s, 3, true, true); }},
      {"three down, the last: the down mark goes", [](TextScreen& s) { page(s, 6, true, false); }},
      {"one line up", [](TextScreen& s) { page(s, 5, true, true); }},
      {"back to the top", [](TextScreen& s) { page(s, 1, false, true); }},
      {"blue blanks over red text, one run to the right edge",
       [](TextScreen& s) {
         vprint(s, std::string(60, 'x'), 23, 1, 0x4E);
         vprint(s, std::string(40, ' '), 24, 41, 0x4E);
         vprint(s, std::string(50, ' '), 23, 5, 0x17);
         vprint(s, std::string(40, ' '), 24, 41, 0x17);
       }},
      {"blanks in two colours side by side",
       [](TextScreen& s) {
         vprint(s, std::string(20, ' '), 23, 5, 0x20);
         vprint(s, std::string(20, ' '), 23, 25, 0x60);
         vprint(s, std::string(80, ' '), 25, 1, 0x70);
       }},
      {"a row of one character to the last column, then one before it",
       [](TextScreen& s) {
         vprint(s, std::string(80, '\xC4'), 25, 1, 0x70);
         vprint(s, std::string(79, '\xCD'), 24, 1, 0x1E);
         vprint(s, "\xBE", 24, 80, 0x1E);
       }},
      {"the same characters in new colours", [](TextScreen& s) {
         for (int r = 1; r <= kRows; ++r)
           for (int c = 1; c <= kCols; ++c) vprint(s, std::string(1, static_cast<char>(s.char_at(r, c))), r, c, 0x2F);
       }},
      {"the whole screen again, blinking off", [](TextScreen& s) { page(s, 1, false, false); }},
      // The cursor from where the last character left it: no move, back
      // some columns, back one, up one, down two.
      {"a word typed at the prompt", [](TextScreen& s) {
         vprint(s, "word", 24, 74, 0x70);
         s.cursor_visible = true;
         s.set_cursor(24, 78);
       }},
      {"the cursor back four", [](TextScreen& s) { s.set_cursor(24, 74); }},
      {"the cursor back one", [](TextScreen& s) { s.set_cursor(24, 73); }},
      {"the cursor up one", [](TextScreen& s) { s.set_cursor(23, 73); }},
      {"the cursor down two", [](TextScreen& s) { s.set_cursor(25, 73); }},
  };
  return all;
}

TEST(Painter, EveryUpdateLeavesTheTerminalShowingTheModel) {
  const struct {
    const char* term;
    int rows, cols;
  } terminals[] = {
      {"xterm-256color", 25, 80},   // erases with the background, has REP
      {"tmux-256color", 25, 80},    // erases to its own colours only
      {"xterm", 25, 80},            // 8 colours, bright as bold
      {"xterm-256color", 30, 100},  // the model centred: scrolled lines around it
      {"tmux-256color", 27, 90},
  };
  for (const auto& t : terminals) {
    Emulated term(t.term, t.rows, t.cols);
    TextScreen s;
    s.cursor_visible = false;
    for (const Step& step : steps()) {
      step.change(s);
      term.present(s);
      EXPECT_EQ(term.differs(s), "") << t.term << " " << t.cols << "x" << t.rows << ", after: " << step.what;
    }
  }
}

}  // namespace
}  // namespace zem::e2e
