// Signals that end, stop or resize the program. While the screen is ours,
// ending (Ctrl+C, SIGTERM, SIGHUP, a crash) and stopping (Ctrl+Z) first put
// the terminal back as it was found; continuing takes it again. While a
// child program runs, an ending signal goes to the child first. Resizes and
// continues are reported as a byte on the wake pipe ('W' resized, 'C'
// continued) so that the terminal repaints from the program's own thread.
#pragma once

#include <termios.h>

#include <string>

namespace zem {

// What puts the terminal back (leave, shell) and takes it again (enter, prog).
struct TerminalRestore {
  int fd = 1;         // the terminal's output
  std::string leave;  // control strings that restore it
  std::string enter;  // control strings that take it again after a stop
  termios shell{};    // modes as found
  termios prog{};     // modes while the program runs
};

// Installs the handlers for as long as it lives. Only one may exist at a
// time, since signal handlers belong to the whole process.
class SignalGuard {
 public:
  SignalGuard();
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // Read end of the wake pipe.
  int wake_fd() const;
  // The screen is ours (restore on a signal), or not (not started, or a
  // child program has the terminal).
  void arm(const TerminalRestore& restore);
  void disarm();

  // A child program has the terminal, in process group `pgid`. SIGTERM and
  // SIGHUP are then passed on to that group instead of ending the program
  // at once: the caller waits for the child, then calls child_ended().
  void child_started(int pgid);
  // The child is gone. When an ending signal came meanwhile, the terminal
  // is put back as it was found and the program ends by that signal.
  void child_ended();
  // Put the terminal back as it was found (modes and screen), as a stop
  // does; enter_screen() goes back to the program's screen (the modes are
  // the caller's business).
  void leave_terminal();
  void enter_screen();
};

}  // namespace zem
