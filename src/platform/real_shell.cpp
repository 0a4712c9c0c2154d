// The command interpreter; see real_shell.h.
#include "platform/real_shell.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/terminal.h"

namespace zem {

namespace fs = std::filesystem;

namespace {

// Inside single quotes sh treats only the quote itself specially, so each one closes the quoting,
// adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'')
      q += "'\\''";
    else
      q += c;
  }
  return q + "'";
}

bool is_regular(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_executable(const fs::path& p) { return ::access(p.c_str(), X_OK) == 0; }

}  // namespace

std::string shell_command_line(std::string_view command, const DosFiles& current, std::string_view path) {
  const auto begin = command.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return std::string(command);
  const auto end = std::min(command.find_first_of(" \t", begin), command.size());
  const std::string_view word = command.substr(begin, end - begin);
  const std::string_view rest = command.substr(end);

  std::optional<fs::path> found;
  if (auto p = current.resolve(word); p && is_regular(*p)) {
    // Absolute, so the path holds a slash and sh runs this file instead of searching PATH for a
    // bare name.
    found = fs::absolute(*p);
  } else if (word.find_first_of("/\\") == std::string_view::npos) {
    while (!found && !path.empty()) {
      const auto colon = std::min(path.find(':'), path.size());
      const std::string_view dir = path.substr(0, colon);
      // Steps past the colon too; the last directory has none, and the min then empties `path`,
      // which ends the loop.
      path.remove_prefix(std::min(colon + 1, path.size()));
      if (dir.empty()) continue;  // the current directory was tried first
      if (auto q = DosFiles(fs::path(dir)).resolve(word); q && is_regular(*q) && is_executable(*q)) found = *q;
    }
  }
  if (!found) return std::string(command);
  const std::string program = quoted(found->string());
  // `rest` still starts with its blank: /d/run.bat without execute permission, typed with x after
  // it, gives /bin/sh '/d/run.bat' x.
  return (is_executable(*found) ? program : "/bin/sh " + program) + std::string(rest);
}

void RealShell::run(std::string_view command, bool clear_screen, const TextScreen& screen) {
  const char* path = std::getenv("PATH");
  const std::string line = shell_command_line(command, files_, path ? path : "/usr/bin:/bin");
  if (terminal_) terminal_->hand_over(clear_screen);
  // Text still buffered is written now, so it comes out before the child's output.
  std::fflush(nullptr);

  // As system() does: Ctrl+C and Ctrl+\ are the child's while it runs.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int);
  ::sigaction(SIGQUIT, &ignore, &old_quit);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Ignored signals and the signal mask outlast exec, so the child sets both back, or Ctrl+C
    // could not stop the command.
    for (int s : {SIGINT, SIGQUIT, SIGTSTP, SIGTERM, SIGHUP, SIGWINCH, SIGPIPE}) ::signal(s, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Stays -1 when fork fails, as there is no child to wait for.
  int status = -1;
  if (pid > 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  last_status_ = status;
  ::sigaction(SIGINT, &old_int, nullptr);
  ::sigaction(SIGQUIT, &old_quit, nullptr);
  // Reached after a failed fork as well, so each hand_over is followed by its take_back.
  if (terminal_) terminal_->take_back(screen);
}

}  // namespace zem
