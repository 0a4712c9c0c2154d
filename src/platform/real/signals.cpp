// Signal handling for the terminal; see signals.h. The handlers cannot take
// arguments, so what they need lives in one file-local record, filled in
// before `armed` is set; they only use async-signal-safe calls.
#include "platform/real/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zem {

namespace {

constexpr std::array kEnding = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};

struct HandlerState {
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t armed = 0;
  volatile sig_atomic_t child_pgid = 0;     // a child program's group, while it runs
  volatile sig_atomic_t pending_ending = 0;  // an ending signal passed on to it
  int wake_read = -1;
  int wake_write = -1;
  int fd = 1;
  char leave[512] = {};
  std::size_t leave_len = 0;
  char enter[512] = {};
  std::size_t enter_len = 0;
  termios shell{};
  termios prog{};
  struct sigaction old_ending[kEnding.size()] = {};
  struct sigaction old_tstp {};
  struct sigaction old_winch {};
};

HandlerState g_state;  // the handlers' only way to their data

void write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
}

void put_back() {
  write_all(g_state.fd, g_state.leave, g_state.leave_len);
  ::tcsetattr(g_state.fd, TCSADRAIN, &g_state.shell);
}

void on_ending(int sig) {
  // A child program has the terminal: it ends first, and the program after
  // it, once the child is waited for (SignalGuard::child_ended).
  if (g_state.child_pgid > 0 && (sig == SIGTERM || sig == SIGHUP)) {
    const int saved = errno;
    ::kill(-g_state.child_pgid, sig);
    g_state.pending_ending = sig;
    errno = saved;
    return;
  }
  if (g_state.armed) put_back();
  g_state.armed = 0;
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // delivered when the handler returns, with the default action
}

void on_stop(int) {
  const int saved = errno;
  if (g_state.armed) put_back();
  struct sigaction self {};
  ::sigaction(SIGTSTP, nullptr, &self);
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(SIGTSTP);  // stops here until continued
  ::sigaction(SIGTSTP, &self, nullptr);
  if (g_state.armed) {
    ::tcsetattr(g_state.fd, TCSADRAIN, &g_state.prog);
    write_all(g_state.fd, g_state.enter, g_state.enter_len);
    write_all(g_state.wake_write, "C", 1);
  }
  errno = saved;
}

void on_resize(int) {
  const int saved = errno;
  write_all(g_state.wake_write, "W", 1);
  errno = saved;
}

void install(int sig, void (*handler)(int), struct sigaction* old) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, old);
}

void copy_into(char* dst, std::size_t cap, std::size_t& len, const std::string& s) {
  len = std::min(cap, s.size());
  std::memcpy(dst, s.data(), len);
}

}  // namespace

SignalGuard::SignalGuard() {
  if (g_state.installed) throw std::logic_error("only one terminal signal guard at a time");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error(std::strerror(errno));
  g_state.wake_read = fds[0];
  g_state.wake_write = fds[1];
  for (std::size_t i = 0; i < kEnding.size(); ++i) install(kEnding[i], on_ending, &g_state.old_ending[i]);
  install(SIGTSTP, on_stop, &g_state.old_tstp);
  install(SIGWINCH, on_resize, &g_state.old_winch);
  g_state.installed = 1;
}

SignalGuard::~SignalGuard() {
  g_state.armed = 0;
  for (std::size_t i = 0; i < kEnding.size(); ++i) ::sigaction(kEnding[i], &g_state.old_ending[i], nullptr);
  ::sigaction(SIGTSTP, &g_state.old_tstp, nullptr);
  ::sigaction(SIGWINCH, &g_state.old_winch, nullptr);
  ::close(g_state.wake_read);
  ::close(g_state.wake_write);
  g_state.wake_read = g_state.wake_write = -1;
  g_state.installed = 0;
}

int SignalGuard::wake_fd() const { return g_state.wake_read; }

void SignalGuard::arm(const TerminalRestore& r) {
  g_state.armed = 0;
  g_state.fd = r.fd;
  copy_into(g_state.leave, sizeof g_state.leave, g_state.leave_len, r.leave);
  copy_into(g_state.enter, sizeof g_state.enter, g_state.enter_len, r.enter);
  g_state.shell = r.shell;
  g_state.prog = r.prog;
  g_state.armed = 1;
}

void SignalGuard::disarm() { g_state.armed = 0; }

void SignalGuard::child_started(int pgid) {
  g_state.pending_ending = 0;
  g_state.child_pgid = pgid;
}

void SignalGuard::child_ended() {
  g_state.child_pgid = 0;
  const int sig = g_state.pending_ending;
  if (sig == 0) return;
  put_back();
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
}

void SignalGuard::leave_terminal() { put_back(); }

void SignalGuard::enter_screen() { write_all(g_state.fd, g_state.enter, g_state.enter_len); }

}  // namespace zem
