// A program of the project run on a pseudo-terminal, its screen read through
// libvterm: spawn, send keys, wait for text, read cells. The program runs in
// its own process group in the foreground, under a small session leader that
// acts as a job-control shell (so Ctrl+Z really stops it). Use:
//   SpawnOptions o;
//   o.argv = {ZEM_BINARY, "DEMO"};
//   o.cwd = dir;                          // where ZEM.CFG and the database are
//   PtyScreen t(o);
//   ASSERT_TRUE(t.wait_text("Ask me"));   // anywhere on the screen
//   t.send("\x1bOP");                     // F1, as an xterm sends it
//   EXPECT_EQ(t.settle([&](Expected& e) {  // ANSI colours, rows and columns from 1
//     e.contains(t.row_text(1), "Help", "title");
//     e.equal(t.cell(1, 1).bg, 4, "title colour");
//   }), "");
//   EXPECT_EQ(t.wait_exit(), 0);          // read the cells before the program ends
// A screen arrives in many writes, and a loaded machine may run the test
// between any two of them: wait for every cell a check needs (settle), never
// for one text and then read others, and never for a pause in the output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace zem::e2e {

// Long enough to matter only when something is really wrong, even with the
// machine fully loaded.
inline constexpr std::chrono::milliseconds kDeadline{15000};

// What a test expects of the screen, noted as it checks: one line for each
// thing that is not so (yet).
class Expected {
 public:
  template <class Got, class Want>
  void equal(const Got& got, const Want& want, std::string_view what) {
    if (got == want) return;
    missing_ += std::string(what) + ": " + ::testing::PrintToString(got) + ", expected " +
                ::testing::PrintToString(want) + "\n";
  }
  void contains(std::string_view text, std::string_view part, std::string_view what) {
    if (text.find(part) == std::string_view::npos) missing_ += std::string(what) + ": no \"" + std::string(part) + "\"\n";
  }
  void lacks(std::string_view text, std::string_view part, std::string_view what) {
    if (text.find(part) != std::string_view::npos) missing_ += std::string(what) + ": still \"" + std::string(part) + "\"\n";
  }
  const std::string& missing() const { return missing_; }

 private:
  std::string missing_;
};

struct CellInfo {
  char32_t ch = 0;     // first character of the cell (0 for an empty one)
  int fg = -1;         // indexed colour, or -1 for the terminal's default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
};

struct SpawnOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::string term = "xterm-256color";
  std::string locale = "C.UTF-8";
  int rows = 25;
  int cols = 80;
  std::vector<std::pair<std::string, std::string>> env;  // more variables
  std::string cwd;                // empty: the test's own
  std::string before;             // shown on the normal screen before the start
};

class PtyScreen {
 public:
  using ms = std::chrono::milliseconds;

  explicit PtyScreen(const SpawnOptions& o) : rows_(o.rows), cols_(o.cols) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, &PtyScreen::on_output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_enable_altscreen(screen_, 1);
    callbacks_.settermprop = &PtyScreen::on_prop;
    callbacks_.bell = &PtyScreen::on_bell;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    if (!o.before.empty()) vterm_input_write(vt_, o.before.data(), o.before.size());
    spawn(o);
  }

  ~PtyScreen() {
    if (pid_ > 0 && !status_) {
      // The program's job first (by its group, which only it has), then the leader.
      const pid_t job = ::tcgetpgrp(master_);
      if (job > 0 && job != ::getpgrp()) ::kill(-job, SIGKILL);
      ::kill(pid_, SIGKILL);
      int st = 0;
      ::waitpid(pid_, &st, 0);
    }
    if (master_ >= 0) ::close(master_);
    vterm_free(vt_);
  }

  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // The mouse as the terminal reports it, in the form the program asked
  // for (nothing is sent while the program has not turned reporting on).
  // Rows and columns from 1; button 1 left, 4 and 5 the wheel up and down.
  void click(int row, int col, int button = 1) {
    vterm_mouse_move(vt_, row - 1, col - 1, VTERM_MOD_NONE);
    vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
    if (button < 4) vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
  }
  void wheel(int row, int col, bool down) { click(row, col, down ? 5 : 4); }
  // VTERM_PROP_MOUSE_NONE while the program has no mouse reports on.
  int mouse_mode() const { return mouse_mode_; }

  // Reads what the program writes for `timeout` (less once it has ended).
  void pump(ms timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<ms>(until - std::chrono::steady_clock::now());
      if (left.count() < 0) return;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
      char buf[8192];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return;  // the slave side is closed
      received_ += static_cast<std::size_t>(n);
      vterm_input_write(vt_, buf, static_cast<std::size_t>(n));
    }
  }

  // Pumps until cond() holds; false after `timeout`.
  bool wait_for(const std::function<bool()>& cond, ms timeout = kDeadline) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
      if (std::chrono::steady_clock::now() >= until) return false;
      pump(ms(20));
      reap();
    }
    return true;
  }

  bool wait_text(std::string_view utf8, ms timeout = kDeadline) {
    return wait_for([&] { return screen_text().find(utf8) != std::string::npos; }, timeout);
  }

  // Pumps until `check` finds all it expects: "" then; at the deadline what
  // it still misses, and the screen.
  std::string settle(const std::function<void(Expected&)>& check, ms timeout = kDeadline) {
    std::string missing;
    const bool ok = wait_for(
        [&] {
          Expected e;
          check(e);
          missing = e.missing();
          return missing.empty();
        },
        timeout);
    return ok ? std::string() : missing + screen_text();
  }

  CellInfo cell(int row, int col) const {  // 1-based
    VTermScreenCell c{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
    CellInfo out;
    out.ch = c.chars[0];
    out.fg = VTERM_COLOR_IS_INDEXED(&c.fg) ? c.fg.indexed.idx : -1;
    out.bg = VTERM_COLOR_IS_INDEXED(&c.bg) ? c.bg.indexed.idx : -1;
    out.bold = c.attrs.bold;
    out.blink = c.attrs.blink;
    out.reverse = c.attrs.reverse;
    return out;
  }

  std::string row_text(int row) const {  // 1-based, UTF-8, trailing blanks kept
    std::string out;
    for (int c = 1; c <= cols_; ++c) {
      const char32_t ch = cell(row, c).ch;
      append(out, ch == 0 ? U' ' : ch);
    }
    return out;
  }

  // n cells of a row from column col (1-based), UTF-8.
  std::string text_at(int row, int col, int n) const {
    std::string out;
    for (int c = col; c < col + n && c <= cols_; ++c) {
      const char32_t ch = cell(row, c).ch;
      append(out, ch == 0 ? U' ' : ch);
    }
    return out;
  }

  std::string screen_text() const {
    std::string out;
    for (int r = 1; r <= rows_; ++r) out += row_text(r) + "\n";
    return out;
  }

  void resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);
  }

  // The exit status (or 128 + the signal), once the program has ended.
  std::optional<int> wait_exit(ms timeout = kDeadline) {
    wait_for([&] { return status_.has_value(); }, timeout);
    pump(ms(50));
    return status_;
  }

  // The terminal's modes as the program left them.
  termios modes() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }
  // The foreground process group (the program's, while it runs).
  pid_t foreground() const { return ::tcgetpgrp(master_); }

  bool altscreen() const { return altscreen_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }
  int bells() const { return bells_; }
  std::size_t received() const { return received_; }
  VTermPos cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p;
  }
  VTermState* state() const { return vterm_obtain_state(vt_); }

 private:
  static void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  void spawn(const SpawnOptions& o) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string_view v(*e);
      if (v.starts_with("TERM=") || v.starts_with("LC_") || v.starts_with("LANG=") ||
          v.starts_with("LINES=") || v.starts_with("COLUMNS=") || v.starts_with("NO_COLOR="))
        continue;
      env.emplace_back(v);
    }
    env.push_back("TERM=" + o.term);
    env.push_back("LC_ALL=" + o.locale);
    for (const auto& [k, v] : o.env) env.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = o.argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(o.rows);
    ws.ws_col = static_cast<unsigned short>(o.cols);
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      if (!o.cwd.empty() && ::chdir(o.cwd.c_str()) != 0) ::_exit(126);
      lead(argv.data(), envp.data());
    }
  }

  // The session leader: starts the program as the foreground job and ends
  // as it ends.
  [[noreturn]] static void lead(char** argv, char** envp) {
    ::signal(SIGTTOU, SIG_IGN);
    int go[2];
    if (::pipe(go) != 0) ::_exit(126);
    const pid_t job = ::fork();
    if (job == 0) {
      ::close(go[1]);
      char c;
      while (::read(go[0], &c, 1) < 0 && errno == EINTR) {
      }
      ::signal(SIGTTOU, SIG_DFL);
      ::execve(argv[0], argv, envp);
      ::_exit(127);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(0, job);
    ::close(go[1]);
    int st = 0;
    for (;;) {
      if (::waitpid(job, &st, WUNTRACED) < 0 && errno == EINTR) continue;
      if (WIFSTOPPED(st)) continue;
      break;
    }
    if (WIFEXITED(st)) ::_exit(WEXITSTATUS(st));
    ::_exit(128 + WTERMSIG(st));
  }

  void reap() {
    if (status_ || pid_ <= 0) return;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  }

  static void on_output(const char* s, std::size_t len, void* user) {
    auto* self = static_cast<PtyScreen*>(user);
    if (::write(self->master_, s, len) < 0) return;
  }
  static int on_prop(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<PtyScreen*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->altscreen_ = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = val->boolean;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = val->number;
    if (prop == VTERM_PROP_MOUSE) self->mouse_mode_ = val->number;
    return 1;
  }
  static int on_bell(void* user) {
    ++static_cast<PtyScreen*>(user)->bells_;
    return 1;
  }

  int rows_, cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  bool altscreen_ = false;
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  int mouse_mode_ = VTERM_PROP_MOUSE_NONE;
  int bells_ = 0;
  std::size_t received_ = 0;
};

}  // namespace zem::e2e
