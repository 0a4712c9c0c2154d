// The terminal display and keyboard; see terminal.h. The control strings
// come from the terminal's terminfo entry (through ncurses' terminfo
// functions); the program sets the terminal's modes itself. The model's
// cells are drawn by the CellPainter, which knows what each update left and
// sends only what changed; it turns its attributes off before anything
// else (a clear, the notice, a child program) writes.
#include "platform/real/terminal.h"

#define NCURSES_NOMACROS 1
#include <curses.h>

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "platform/cp437.h"
#include "platform/key.h"
#include "platform/real/glyphs.h"

namespace zem {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A sequence that only begins an escape sequence is decided within 50 ms:
// half of that waiting for the rest, measured from the last byte.
constexpr auto kEscWait = std::chrono::milliseconds(25);
// Long work presents at most this often.
constexpr auto kPresentEvery = std::chrono::milliseconds(30);

// Mouse reports: button presses and releases (1000) in the SGR form (1006).
// Only buttons: with no motion reports, Shift+drag stays the terminal's own
// text selection in the terminals that offer it.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1000l";

// Cursor shapes as DECSCUSR numbers: blinking block, blinking underline.
constexpr int kStyleBlock = 1;
constexpr int kStyleUnderline = 3;

// Capabilities whose keys are added to the decoder's own rules, for
// terminals that send something unusual.
struct KeyCap {
  const char* name;
  KeyCode key;
  std::uint8_t mods = 0;
};
constexpr std::array<KeyCap, 23> kKeyCaps = {{
    {"kf1", KeyCode::kF1},     {"kf2", KeyCode::kF2},     {"kf3", KeyCode::kF3},      {"kf4", KeyCode::kF4},
    {"kf5", KeyCode::kF5},     {"kf6", KeyCode::kF6},     {"kf7", KeyCode::kF7},      {"kf8", KeyCode::kF8},
    {"kf9", KeyCode::kF9},     {"kf10", KeyCode::kF10},   {"kf11", KeyCode::kF11},    {"kf12", KeyCode::kF12},
    {"khome", KeyCode::kHome}, {"kend", KeyCode::kEnd},   {"kpp", KeyCode::kPgUp},    {"knp", KeyCode::kPgDn},
    {"kich1", KeyCode::kIns},  {"kdch1", KeyCode::kDel},  {"kcuu1", KeyCode::kUp},    {"kcud1", KeyCode::kDown},
    {"kcub1", KeyCode::kLeft}, {"kcuf1", KeyCode::kRight}, {"kcbt", KeyCode::kTab, mod::kShift},
}};

const char* string_cap(const char* name) {
  const char* s = tigetstr(name);
  return (s == nullptr || s == reinterpret_cast<const char*>(-1)) ? nullptr : s;
}

// Padding marks ($<5>) mean nothing to a terminal emulator; they are left
// out of strings written without tputs.
std::string without_padding(const char* s) {
  std::string out;
  for (; s && *s; ++s) {
    if (s[0] == '$' && s[1] == '<') {
      const char* end = std::strchr(s, '>');
      if (end) {
        s = end;
        continue;
      }
    }
    out += *s;
  }
  return out;
}

class BlockSignals {
 public:
  BlockSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTSTP, SIGWINCH, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~BlockSignals() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  BlockSignals(const BlockSignals&) = delete;
  BlockSignals& operator=(const BlockSignals&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

Terminal::Terminal(TerminalSetup setup) : setup_(std::move(setup)), decoder_(setup_.utf8) {}

Terminal::~Terminal() { close(); }

void Terminal::write_out(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t n = ::write(setup_.out_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::string Terminal::cap(const char* name) const {
  if (!entry_) return {};
  entry_->select();
  return without_padding(string_cap(name));
}

std::string Terminal::cap_with(const char* name, int a, int b) const {
  const std::string s = cap(name);
  const char* out = s.empty() ? nullptr : tiparm(s.c_str(), a, b);
  return out ? out : "";
}

void Terminal::notify(bool ours) {
  if (setup_.on_screen) setup_.on_screen(ours ? &restore_ : nullptr);
}

void Terminal::start() {
  if (active_ || unusable_) return;
  if (!entry_) {
    ::tcgetattr(setup_.out_fd, &restore_.shell);
    entry_ = std::make_unique<TerminfoEntry>(setup_.term, setup_.out_fd);
    if (!entry_->loaded()) {
      // Checked before, so this is rare; the program then runs unseen.
      entry_.reset();
      unusable_ = true;
      return;
    }
    entry_->select();
    // Colours where the terminal sets ANSI colours by number; with 16 the
    // terminal's own colours show around a centred screen.
    if (string_cap("setaf") && string_cap("setab")) depth_ = color_depth(tigetnum("colors"), tigetnum("pairs"));
    set_painter();
    for (const KeyCap& k : kKeyCaps)
      if (const char* s = string_cap(k.name); s && s[0] == '\x1b') decoder_.add_sequence(s, Key::named(k.key, k.mods));
    style_set_ = cap("Ss");
    restore_.fd = setup_.out_fd;
    set_restore();
    // Keys one at a time, not echoed; Enter arrives as a carriage return and
    // a line feed written moves straight down; Ctrl+C and Ctrl+Z keep their
    // meaning (without flushing what was typed). Ctrl+S and Ctrl+Q are keys,
    // not flow control: with IXON on, Ctrl+S would freeze the display until
    // Ctrl+Q. The modes as found (restore_.shell) go back to the shell.
    restore_.prog = restore_.shell;
    termios& m = restore_.prog;
    m.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | IXOFF);
    m.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    m.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    m.c_lflag |= ISIG | NOFLSH;
    m.c_cc[VMIN] = 1;
    m.c_cc[VTIME] = 0;
  }
  enter();
  active_ = true;
  cursor_mode_ = -1;
  placed_known_ = false;
  notify(true);
  send_mouse_mode();
}

void Terminal::set_modes(const termios& modes) const {
  while (::tcsetattr(setup_.out_fd, TCSADRAIN, &modes) != 0 && errno == EINTR) {
  }
}

void Terminal::enter() {
  set_modes(restore_.prog);
  fit_size();
  // The alternate screen, the whole screen scrolling, the attributes off,
  // lines wrapping at the right margin; the painter clears before it draws.
  std::string out = painter_.release() + cap("smcup");
  out += cap_with("csr", 0, lines_ - 1);
  out += cap("sgr0") + cap("smam");
  write_out(out);
}

std::string Terminal::clear_bytes() const { return cap("sgr0") + cap("clear"); }

void Terminal::set_restore() {
  restore_.leave = cap("sgr0") + cap("Se") + cap("cnorm") + cap("rmcup");
  restore_.enter = cap("smcup");
  if (mouse_) {
    restore_.leave += kMouseOff;
    restore_.enter += kMouseOn;
  }
}

void Terminal::set_mouse(bool on) {
  mouse_ = on;
  if (entry_) {
    set_restore();
    if (active_ && !child_) notify(true);
  }
  send_mouse_mode();
}

void Terminal::send_mouse_mode() {
  const bool want = mouse_ && active_ && !child_ && entry_ != nullptr;
  if (want == mouse_sent_) return;
  write_out(want ? kMouseOn : kMouseOff);
  mouse_sent_ = want;
}

void Terminal::present(const TextScreen& screen) {
  start();
  last_ = screen;
  have_last_ = true;
  serve_wake();
  draw(screen);
  send_mouse_mode();
}

void Terminal::present_soon(const TextScreen& screen) {
  if (!active_ || SteadyClock::now() - last_present_ >= kPresentEvery) present(screen);
}

void Terminal::repaint() {
  if (!active_ || !have_last_) return;
  placed_known_ = false;  // cleared and drawn whole
  cursor_mode_ = -1;
  draw(last_);
}

void Terminal::set_painter() {
  PaintCaps c;
  c.cup = cap("cup");
  c.home = cap("home");
  c.hpa = cap("hpa");
  c.vpa = cap("vpa");
  c.cuf = cap("cuf");
  c.cuf1 = cap("cuf1");
  c.cr = cap("cr");
  c.cud1 = cap("cud1");  // a line feed moves straight down in the program's modes
  c.cud = cap("cud");
  c.cuu1 = cap("cuu1");
  c.cuu = cap("cuu");
  c.cub1 = cap("cub1");
  c.cub = cap("cub");
  c.csr = cap("csr");
  c.ind = cap("ind");
  c.indn = cap("indn");
  c.ri = cap("ri");
  c.rin = cap("rin");
  c.ech = cap("ech");
  c.el = cap("el");
  c.sgr0 = cap("sgr0");
  c.bold = cap("bold");
  c.blink = cap("blink");
  c.rev = cap("rev");
  c.smacs = cap("smacs");
  c.rmacs = cap("rmacs");
  if (depth_ != ColorDepth::none) {
    c.setaf = cap("setaf");
    c.setab = cap("setab");
  }
  c.rmam = cap("rmam");
  c.smam = cap("smam");
  c.bce = tigetflag("bce") > 0;
  c.am = tigetflag("am") > 0;
  c.xenl = tigetflag("xenl") > 0;
  c.utf8 = setup_.utf8;
  painter_ = CellPainter(std::move(c));

  for (int attr = 0; attr < 256; ++attr) {
    Pen& p = pens_[static_cast<std::size_t>(attr)];
    if (depth_ == ColorDepth::none) {
      p.bold = attr & 0x08;
      p.reverse = attr & 0x70;
      p.blink = attr & 0x80;
    } else {
      const TermColor tc = term_color(static_cast<std::uint8_t>(attr), depth_);
      p.fg = static_cast<std::int16_t>(tc.fg);
      p.bg = static_cast<std::int16_t>(tc.bg);
      p.bold = tc.bold;
      p.blink = tc.blink;
    }
  }
  // The terminal's line-drawing characters: pairs of a VT100 letter and
  // what the terminal takes for it.
  const std::string acsc = cap("acsc");
  const bool acs = !cap("smacs").empty() && !cap("rmacs").empty();
  for (int ch = 0; ch < 256; ++ch) {
    Glyph& g = glyph_of_[static_cast<std::size_t>(ch)];
    if (setup_.utf8) {
      g.ch = ch == 0 ? U' ' : cp437_to_unicode(static_cast<std::uint8_t>(ch));
      if (::wcwidth(static_cast<wchar_t>(g.ch)) != 1) g.ch = U'?';
    } else {
      const AsciiGlyph a = ascii_glyph(static_cast<std::uint8_t>(ch));
      g.ch = static_cast<unsigned char>(a.ascii);
      for (std::size_t i = 0; acs && a.acs && i + 1 < acsc.size(); i += 2)
        if (acsc[i] == a.acs) {
          g.ch = static_cast<unsigned char>(acsc[i + 1]);
          g.pen.acs = true;
          break;
        }
    }
  }
}

void Terminal::glyphs(const TextScreen& s, GlyphScreen& out) const {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const Glyph& g = glyph_of_[cell_char(s.cells[i])];
    Pen pen = pens_[cell_attr(s.cells[i])];
    pen.acs = g.pen.acs;
    out[i] = Glyph{g.ch, pen};
  }
}

void Terminal::draw(const TextScreen& s) {
  if (!active_ || !entry_ || child_) return;
  BlockSignals quiet;  // a stop or an ending waits until the output is whole
  const Placement at = place();
  if (!at.fits) {
    draw_notice();
    last_present_ = SteadyClock::now();
    return;
  }
  if (!painter_.known()) {
    write_out(painter_.release() + clear_bytes());
    painter_.cleared(lines_, cols_, at.top, at.left);
  }
  GlyphScreen want;
  glyphs(s, want);
  const int mode = cursor_mode(s);
  if (mode == 0) show_cursor(0);  // hidden before the cells change
  std::string out;
  std::optional<std::array<int, 2>> cursor;
  if (mode != 0) cursor = std::array<int, 2>{s.cursor_row - 1, s.cursor_col - 1};
  painter_.paint(want, cursor, out);
  write_out(out);
  show_cursor(mode);
  last_present_ = SteadyClock::now();
  if (setup_.on_shown) setup_.on_shown();
}

int Terminal::cursor_mode(const TextScreen& s) const {
  const bool inside = s.cursor_row >= 1 && s.cursor_row <= kRows && s.cursor_col >= 1 && s.cursor_col <= kCols;
  return !(s.cursor_visible && inside) ? 0 : (s.cursor_end - s.cursor_start >= 2) ? 2 : 1;
}

void Terminal::show_cursor(int mode) {
  if (mode == cursor_mode_) return;
  cursor_mode_ = mode;
  if (mode == 0) {
    write_out(cap("civis"));
  } else if (!style_set_.empty()) {
    write_out(cap("cnorm") + tiparm(style_set_.c_str(), mode == 2 ? kStyleBlock : kStyleUnderline));
  } else {
    const std::string very = mode == 2 ? cap("cvvis") : std::string();
    write_out(cap("cnorm") + very);
  }
}

Terminal::Placement Terminal::placement() const {
  if (lines_ < kRows || cols_ < kCols) return {false, 0, 0};
  return {true, (lines_ - kRows) / 2, (cols_ - kCols) / 2};
}

Terminal::Placement Terminal::place() {
  const Placement at = placement();
  if (!placed_known_ || at != placed_) {
    // Cleared before the model is drawn in its new place.
    write_out(painter_.release());
    placed_ = at;
    placed_known_ = true;
  }
  return at;
}

// One centred line instead of a cut-off screen; it stays until a resize
// makes room for the whole model.
void Terminal::draw_notice() {
  const std::string text = "zem needs a terminal of at least " + std::to_string(kCols) + "x" +
                           std::to_string(kRows) + " (this one is " + std::to_string(cols_) + "x" +
                           std::to_string(lines_) + ")";
  const int shown = std::min(static_cast<int>(text.size()), cols_);
  std::string out = painter_.release() + clear_bytes();
  out += cap_with("cup", lines_ / 2, std::max(0, (cols_ - shown) / 2));
  out.append(text, 0, static_cast<std::size_t>(shown));
  if (cursor_mode_ != 0) {
    out += cap("civis");
    cursor_mode_ = 0;
  }
  write_out(out);
}

// While the notice stands, keys stay queued: what was typed for the screen
// the user cannot see waits until it is back. Only a terminal that reports
// its resizes can be waited on so.
bool Terminal::holding_keys() const {
  return setup_.wake_fd >= 0 && active_ && entry_ && !child_ && !placement().fits;
}

void Terminal::serve_wake() {
  if (setup_.wake_fd < 0) return;
  char buf[64];
  bool resized = false, continued = false;
  for (;;) {
    const ssize_t n = ::read(setup_.wake_fd, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == 'W') resized = true;
      if (buf[i] == 'C') continued = true;
    }
  }
  if (!active_ || child_ || !entry_) return;
  if (resized) fit_size();
  if (continued) set_modes(restore_.prog);
  if (resized || continued) repaint();
}

// The terminal's size as it stands now: as the terminal reports it, else
// as LINES and COLUMNS say, else as its entry says. (A resize while a child
// had the terminal was signalled to the child's process group, not to us.)
void Terminal::fit_size() {
  winsize ws{};
  if (::ioctl(setup_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    lines_ = ws.ws_row;
    cols_ = ws.ws_col;
    return;
  }
  const auto from_env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
  };
  lines_ = from_env("LINES");
  cols_ = from_env("COLUMNS");
  if (entry_) entry_->select();
  if (lines_ <= 0) lines_ = tigetnum("lines");
  if (cols_ <= 0) cols_ = tigetnum("cols");
  if (lines_ <= 0) lines_ = 24;
  if (cols_ <= 0) cols_ = 80;
}

void Terminal::show_on_normal_screen(const TextScreen& s, int last_row) {
  close();
  int rows = kRows, cols = kCols;
  winsize ws{};
  if (::ioctl(setup_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = std::min<int>(rows, ws.ws_row);
    cols = std::min<int>(cols, ws.ws_col);
  }
  if (depth_ == ColorDepth::none && !entry_) depth_ = terminal_color_depth(setup_.term, setup_.out_fd);
  std::string out;
  for (int r = 1; r <= std::min(last_row, rows); ++r) {
    out += "\x1b[" + std::to_string(r) + ";1H";
    int current = -1;
    for (int c = 1; c <= cols; ++c) {
      const std::uint8_t ch = s.char_at(r, c);
      const std::uint8_t attr = s.attr_at(r, c);
      if (attr != current) out += sgr_for(attr, depth_);
      current = attr;
      if (setup_.utf8)
        append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch));
      else
        out += ascii_glyph(ch).ascii;
    }
  }
  out += "\x1b[0m\x1b[" + std::to_string(std::clamp(s.cursor_row, 1, rows)) + ";" +
         std::to_string(std::clamp(s.cursor_col, 1, cols)) + "H\x1b[?25h";
  write_out(out);
}

void Terminal::console_write(std::string_view text) {
  write_out(setup_.utf8 ? cp437_to_utf8(text, false) : cp437_to_ascii(text));
}

void Terminal::close() {
  if (!active_) return;
  if (entry_) {
    BlockSignals quiet;
    std::string out = painter_.release();
    if (mouse_sent_) out += kMouseOff;
    mouse_sent_ = false;
    // The cursor shown at the bottom left, the normal screen back, the
    // shell's modes.
    out += cap("sgr0") + cap("cnorm");
    out += cap_with("cup", lines_ - 1, 0);
    out += cap("rmcup") + cap("rmkx");
    if (!style_set_.empty()) out += cap("Se");
    write_out(out);
    set_modes(restore_.shell);
  }
  active_ = false;
  notify(false);
}

void Terminal::beep() {
  std::string bell = active_ ? cap("bel") : std::string();
  if (bell.empty() && active_) bell = cap("flash");
  write_out(bell.empty() ? "\a" : bell);
}

bool Terminal::read_bytes() {
  char buf[4096];
  for (;;) {
    pollfd p{setup_.in_fd, POLLIN, 0};
    const int r = ::poll(&p, 1, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return true;
    const ssize_t n = ::read(setup_.in_fd, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
    last_input_ = SteadyClock::now();
  }
}

void Terminal::wait_for(int timeout_ms, bool keys) {
  pollfd p[2] = {{setup_.wake_fd, POLLIN, 0}, {setup_.in_fd, POLLIN, 0}};
  const int n = keys ? 2 : 1;
  if (::poll(p, static_cast<nfds_t>(n), timeout_ms) > 0 && (p[0].revents & POLLIN)) serve_wake();
}

Input Terminal::read_input(bool wait) {
  start();
  for (;;) {
    serve_wake();
    if (holding_keys()) {
      if (!wait) return {};
      wait_for(-1, false);
      continue;
    }
    if (!read_bytes()) {
      // The terminal is gone: end as a hang-up does.
      ::raise(SIGHUP);
      if (!wait) return {};
    }
    if (Input in = decoder_.next_input(false); !in.empty()) return in_model(std::move(in));
    int timeout = -1;
    if (decoder_.partial()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(last_input_ + kEscWait - SteadyClock::now());
      if (left.count() <= 0) {
        if (Input in = decoder_.next_input(true); !in.empty()) return in_model(std::move(in));
        continue;
      }
      timeout = static_cast<int>(left.count()) + 1;
    }
    if (!wait) return {};
    wait_for(timeout, true);
  }
}

// Mouse places in the model's cells: the model stands where it was last drawn.
Input Terminal::in_model(Input in) const {
  if (in.mouse) {
    in.mouse->row -= placed_.top;
    in.mouse->col -= placed_.left;
  }
  return in;
}

void Terminal::flush() {
  ::tcflush(setup_.in_fd, TCIFLUSH);
  read_bytes();
  decoder_.clear();
}

void Terminal::wait_until(TimePoint until) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
    if (left.count() < 0) return;
    if (setup_.wake_fd < 0) {
      ::poll(nullptr, 0, static_cast<int>(left.count()) + 1);
      return;
    }
    wait_for(static_cast<int>(left.count()) + 1, false);
  }
}

void Terminal::hand_over(bool clear_first) {
  if (!active_ || !entry_ || child_) return;
  write_out(painter_.release());
  if (mouse_sent_) write_out(kMouseOff);
  mouse_sent_ = false;
  std::string out = cap("sgr0");
  if (!style_set_.empty()) out += cap("Se");
  out += sgr_for(0x07, depth_);
  if (clear_first) out += cap("clear");
  out += cap_with("cup", 0, 0);
  out += cap("cnorm");
  write_out(out);
  set_modes(restore_.shell);
  child_ = true;
  notify(false);
}

void Terminal::take_back(const TextScreen& screen) {
  last_ = screen;
  have_last_ = true;
  if (!child_) {
    present(screen);
    return;
  }
  child_ = false;
  set_modes(restore_.prog);
  fit_size();
  // Whatever the child left: back on the alternate screen, cursor keys,
  // scrolling region, mouse and paste reporting as the program expects.
  std::string out = cap("smcup") + cap("rmkx") + cap("sgr0");
  out += cap_with("csr", 0, lines_ - 1);
  out += "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?2004l";
  write_out(out);
  mouse_sent_ = false;
  notify(true);
  serve_wake();
  repaint();
  send_mouse_mode();
}

}  // namespace zem
