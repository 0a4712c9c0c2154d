// The program of a link, run and waited for; see real_shell.h. Job control
// as a shell does it: the child gets a process group of its own and the
// terminal's foreground; a stopped child stops this program as well, with
// the terminal put back, and both go on together when continued.
#include "platform/real/real_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/program_link.h"
#include "platform/real/signals.h"
#include "platform/real/terminal.h"

namespace zem {

namespace {

constexpr int kTty = 0;  // the terminal, as standard input

// Gives the terminal's foreground to a process group. A background
// process that does this is sent SIGTTOU unless it blocks it.
void foreground(pid_t pgid) {
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &set, &old);
  ::tcsetpgrp(kTty, pgid);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The child, between fork and exec: only async-signal-safe calls.
[[noreturn]] void exec_child(char* const* argv, bool own_group, int report_fd) {
  if (own_group) {
    ::setpgid(0, 0);
    foreground(::getpgrp());
  }
  for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE}) ::signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execv(argv[0], argv);
  const int err = errno;
  (void)!::write(report_fd, &err, sizeof err);
  ::_exit(127);
}

}  // namespace

std::string RealShell::run(std::string_view command, const std::filesystem::path& base_dir, bool clear_screen,
                           const TextScreen& screen) {
  const char* path = std::getenv("PATH");
  const ProgramCall call = program_call(command, base_dir, path ? path : "/usr/bin:/bin");
  if (call.argv.empty()) return call.why;
  std::vector<char*> argv;
  for (const auto& a : call.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // Job control only where there is a terminal and this program has it.
  const bool own_group = terminal_ != nullptr && ::isatty(kTty) && ::tcgetpgrp(kTty) == ::getpgrp();
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return call.program + ": cannot run: " + std::strerror(errno);

  if (terminal_) terminal_->hand_over(clear_screen);
  std::fflush(nullptr);
  // As system() does: Ctrl+C and Ctrl+\ sent to this program are ignored
  // while the child runs (from the terminal they reach only the child).
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  // SIGTERM or SIGHUP between the fork and child_started would end this
  // program alone, the child left running on the lent terminal: they wait
  // until the guard knows the child (which unblocks them for itself).
  sigset_t ending, unblocked;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &ending, &unblocked);
  const pid_t pid = ::fork();
  if (pid == 0) exec_child(argv.data(), own_group, report[1]);
  ::close(report[1]);
  std::string why;
  int status = -1;
  if (pid < 0) {
    why = call.program + ": cannot run: " + std::strerror(errno);
    ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  } else {
    if (own_group) {
      ::setpgid(pid, pid);  // both sides set it: whichever runs first
      foreground(pid);
    }
    if (guard_) guard_->child_started(pid);
    ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    // The report pipe closes at the exec; an errno on it means no exec.
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof err)) why = call.program + ": cannot run: " + std::strerror(err);
    for (;;) {
      const pid_t w = ::waitpid(pid, &status, own_group ? WUNTRACED : 0);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 || !WIFSTOPPED(status)) break;
      // Ctrl+Z in the child: this program stops too, the terminal as found.
      termios child_modes {};
      ::tcgetattr(kTty, &child_modes);
      foreground(::getpgrp());
      if (guard_) guard_->leave_terminal();
      ::kill(0, SIGTSTP);
      // Continued: the child's screen, modes and terminal again.
      if (guard_) guard_->enter_screen();
      ::tcsetattr(kTty, TCSADRAIN, &child_modes);
      foreground(pid);
      ::kill(-pid, SIGCONT);
    }
    if (own_group) foreground(::getpgrp());
  }
  ::close(report[0]);
  last_status_ = status;
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  if (guard_) guard_->child_ended();  // ends here if SIGTERM or SIGHUP came meanwhile
  if (terminal_) terminal_->take_back(screen);
  return why;
}

}  // namespace zem
