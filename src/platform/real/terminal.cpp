// The terminal display and keyboard; see terminal.h. The control strings
// come from the terminal's description (TermCaps); the program sets the
// terminal's modes itself. The model's cells are drawn by the CellPainter,
// which knows what each update left and sends only what changed; it turns
// its attributes off before anything else (a clear, the notice, a child
// program) writes.
#include "platform/real/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cwchar>
#include <utility>

#include "platform/cp437.h"
#include "platform/real/glyphs.h"

namespace zem {

namespace {

using SteadyClock = std::chrono::steady_clock;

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

std::string size_notice(int cols, int lines) {
  const std::string need = std::to_string(kCols) + "x" + std::to_string(kRows);
  const std::string texts[] = {
      "zem needs a terminal of at least " + need + " (this one is " + std::to_string(cols) + "x" +
          std::to_string(lines) + ")",
      "zem needs a terminal of at least " + need,
      "zem needs at least " + need,
      "zem needs " + need,
      "needs " + need,
  };
  for (const std::string& t : texts)
    if (static_cast<int>(t.size()) <= cols) return t;
  return need;
}

Terminal::Terminal(TerminalSetup setup)
    : setup_(std::move(setup)),
      input_(setup_.in_fd, setup_.utf8, caps_),
      painter_(caps_, setup_.utf8) {
  // Colours where the terminal sets ANSI colours by number; with 16 the
  // terminal's own colours show around a centred screen. Without them
  // (or when the user asks for none) attributes alone tell cells apart.
  if (!setup_.no_colour && !caps_[Cap::setaf].empty() && !caps_[Cap::setab].empty())
    depth_ = color_depth(caps_.colors, caps_.pairs);
  set_pens();
  restore_.fd = setup_.out_fd;
  set_restore();
}

Terminal::~Terminal() { close(); }

void Terminal::write_out(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t n = ::write(setup_.out_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Terminal::notify(bool ours) {
  if (setup_.on_screen) setup_.on_screen(ours ? &restore_ : nullptr);
}

void Terminal::start() {
  if (owner_ == Owner::ours || owner_ == Owner::lent) return;
  if (owner_ == Owner::not_started) {
    ::tcgetattr(setup_.out_fd, &restore_.shell);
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
  owner_ = Owner::ours;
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
  std::string out = painter_.release() + caps_[Cap::smcup];
  out += caps_.with(Cap::csr, 0, lines_ - 1);
  out += caps_[Cap::sgr0] + caps_[Cap::smam];
  write_out(out);
}

std::string Terminal::clear_bytes() const { return caps_[Cap::sgr0] + caps_[Cap::clear]; }

void Terminal::set_restore() {
  restore_.leave = caps_[Cap::sgr0] + caps_[Cap::Se] + caps_[Cap::cnorm] + caps_[Cap::rmcup];
  restore_.enter = caps_[Cap::smcup];
  if (mouse_) {
    restore_.leave += kMouseOff;
    restore_.enter += kMouseOn;
  }
}

void Terminal::set_mouse(bool on) {
  mouse_ = on;
  set_restore();
  if (ours()) notify(true);
  send_mouse_mode();
}

void Terminal::send_mouse_mode() {
  const bool want = mouse_ && ours();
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
  if (!active() || SteadyClock::now() - last_present_ >= kPresentEvery) present(screen);
}

void Terminal::repaint() {
  if (!ours() || !have_last_) return;
  placed_known_ = false;  // cleared and drawn whole
  cursor_mode_ = -1;
  draw(last_);
}

void Terminal::set_pens() {
  for (int attr = 0; attr < 256; ++attr) {
    Pen& p = pens_[static_cast<std::size_t>(attr)];
    if (depth_ == ColorDepth::none) {
      const MonoLook m = mono_look(static_cast<std::uint8_t>(attr));
      p.bold = m.bold;
      p.reverse = m.reverse;
      p.blink = m.blink;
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
  const std::string& acsc = caps_[Cap::acsc];
  const bool acs = !caps_[Cap::smacs].empty() && !caps_[Cap::rmacs].empty();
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
  if (!ours()) return;
  BlockSignals quiet;  // a stop or an ending waits until the output is whole
  const Placement at = place();
  if (!at.fits) {
    draw_notice();
    last_present_ = SteadyClock::now();
    return;
  }
  if (!painter_.known()) {
    write_out(painter_.release() + clear_bytes());
    painter_.cleared(lines_, cols_, at.top, at.left, at.rows);
  }
  GlyphScreen want(s.cells.size());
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
  const bool inside = s.cursor_row >= 1 && s.cursor_row <= s.rows() && s.cursor_col >= 1 && s.cursor_col <= kCols;
  return !(s.cursor_visible && inside) ? 0 : (s.cursor_end - s.cursor_start >= 2) ? 2 : 1;
}

void Terminal::show_cursor(int mode) {
  if (mode == cursor_mode_) return;
  cursor_mode_ = mode;
  if (mode == 0) {
    write_out(caps_[Cap::civis]);
  } else if (!caps_[Cap::Ss].empty()) {
    write_out(caps_[Cap::cnorm] + caps_.with(Cap::Ss, mode == 2 ? kStyleBlock : kStyleUnderline));
  } else {
    write_out(caps_[Cap::cnorm] + (mode == 2 ? caps_[Cap::cvvis] : std::string()));
  }
}

Terminal::Placement Terminal::placement() const {
  const int rows = have_last_ ? last_.rows() : kRows;
  if (lines_ < rows || cols_ < kCols) return {false, 0, 0, rows};
  return {true, (lines_ - rows) / 2, (cols_ - kCols) / 2, rows};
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
  std::string text = size_notice(cols_, lines_);
  text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(cols_, 0))));
  const int shown = static_cast<int>(text.size());
  std::string out = painter_.release() + clear_bytes();
  out += caps_.with(Cap::cup, lines_ / 2, std::max(0, (cols_ - shown) / 2));
  out += text;
  if (cursor_mode_ != 0) {
    out += caps_[Cap::civis];
    cursor_mode_ = 0;
  }
  write_out(out);
}

// While the notice stands, keys stay queued: what was typed for the screen
// the user cannot see waits until it is back. Only a terminal that reports
// its resizes can be waited on so.
bool Terminal::holding_keys() const { return setup_.wake_fd >= 0 && ours() && !placement().fits; }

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
  if (!ours()) return;
  if (resized) fit_size();
  if (continued) set_modes(restore_.prog);
  if (resized || continued) repaint();
}

// (A resize while a child had the terminal was signalled to the child's
// process group, not to us: taking the terminal back takes its size again.)
void Terminal::fit_size() {
  const int before = lines_;
  size_now();
  if (lines_ != before && before > 0 && resize_reports_) resized_ = true;
}

int Terminal::lines() {
  if (lines_ <= 0) size_now();
  return lines_;
}

void Terminal::size_now() {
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
  if (lines_ <= 0) lines_ = caps_.height;
  if (cols_ <= 0) cols_ = caps_.width;
  if (lines_ <= 0) lines_ = 24;
  if (cols_ <= 0) cols_ = 80;
}

// The rows written over what the shell shows, through the same painter and
// pens as the full screen; the cursor shown where the model has it.
void Terminal::show_on_normal_screen(const TextScreen& s, int last_row) {
  close();
  int lines = s.rows(), cols = kCols;
  winsize ws{};
  if (::ioctl(setup_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    lines = ws.ws_row;
    cols = ws.ws_col;
  }
  GlyphScreen want(s.cells.size());
  glyphs(s, want);
  CellPainter painter(caps_, setup_.utf8);
  painter.over_text(lines, cols, want, std::min(last_row, s.rows()));
  std::string out;
  const int rows = std::min(lines, s.rows()), columns = std::min(cols, kCols);
  painter.paint(want, std::array<int, 2>{std::clamp(s.cursor_row, 1, rows) - 1, std::clamp(s.cursor_col, 1, columns) - 1},
                out);
  out += painter.release() + caps_[Cap::cnorm];
  write_out(out);
}

void Terminal::console_write(std::string_view text) {
  write_out(setup_.utf8 ? cp437_to_utf8(text, false) : cp437_to_ascii(text));
}

void Terminal::close() {
  if (!active()) return;
  BlockSignals quiet;
  std::string out = painter_.release();
  if (mouse_sent_) out += kMouseOff;
  mouse_sent_ = false;
  // The cursor shown at the bottom left, the normal screen back, the
  // shell's modes.
  out += caps_[Cap::sgr0] + caps_[Cap::cnorm];
  out += caps_.with(Cap::cup, lines_ - 1, 0);
  out += caps_[Cap::rmcup] + caps_[Cap::rmkx];
  out += caps_[Cap::Se];
  write_out(out);
  set_modes(restore_.shell);
  owner_ = Owner::given_back;
  notify(false);
}

void Terminal::beep() {
  std::string bell = active() ? caps_[Cap::bel] : std::string();
  if (bell.empty() && active()) bell = caps_[Cap::flash];
  write_out(bell.empty() ? "\a" : bell);
}

void Terminal::wait_for(int timeout_ms, bool keys) {
  pollfd p[2] = {{setup_.wake_fd, POLLIN, 0}, {input_.fd(), POLLIN, 0}};
  const int n = keys ? 2 : 1;
  if (::poll(p, static_cast<nfds_t>(n), timeout_ms) > 0 && (p[0].revents & POLLIN)) serve_wake();
}

Input Terminal::read_input(bool wait) {
  start();
  for (;;) {
    serve_wake();
    if (std::exchange(resized_, false)) return Input{.resized = true};
    if (holding_keys()) {
      if (!wait) return {};
      wait_for(-1, false);
      continue;
    }
    if (!input_.read_waiting()) {
      // The terminal is gone: end as a hang-up does.
      ::raise(SIGHUP);
      if (!wait) return {};
    }
    if (Input in = input_.next(); !in.empty()) return in_model(std::move(in));
    if (!wait) return {};
    wait_for(input_.wait_ms(), true);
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

void Terminal::flush() { input_.flush(); }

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
  if (!ours()) return;
  write_out(painter_.release());
  if (mouse_sent_) write_out(kMouseOff);
  mouse_sent_ = false;
  // Colour 7 on 0 through the same pens as the model's cells.
  std::string out = caps_[Cap::sgr0] + caps_[Cap::Se];
  out += painter_.pen_bytes(pens_[0x07]);
  if (clear_first) out += caps_[Cap::clear];
  out += caps_.with(Cap::cup, 0, 0);
  out += caps_[Cap::cnorm];
  write_out(out);
  set_modes(restore_.shell);
  owner_ = Owner::lent;
  notify(false);
}

void Terminal::take_back(const TextScreen& screen) {
  last_ = screen;
  have_last_ = true;
  if (owner_ != Owner::lent) {
    present(screen);
    return;
  }
  owner_ = Owner::ours;
  set_modes(restore_.prog);
  fit_size();
  // Whatever the child left: back on the alternate screen, cursor keys,
  // scrolling region, mouse and paste reporting as the program expects.
  std::string out = caps_[Cap::smcup] + caps_[Cap::rmkx] + caps_[Cap::sgr0];
  out += caps_.with(Cap::csr, 0, lines_ - 1);
  out += "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?2004l";
  write_out(out);
  mouse_sent_ = false;
  notify(true);
  serve_wake();
  repaint();
  send_mouse_mode();
}

}  // namespace zem
