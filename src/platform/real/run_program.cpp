// Running a program and waiting for it; see run_program.h.
#include "platform/real/run_program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

// Spawns the program with this process's environment, blocks until it ends, and turns each failure
// into -1 with a message in `error`.
extern char** environ;

namespace zem {

int run_program(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "no program named";
    return -1;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // The path is used as given, with no PATH search; failure comes back as the return value, not in
  // errno.
  if (const int rc = ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ); rc != 0) {
    error = "cannot run " + argv[0] + ": " + std::strerror(rc);
    return -1;
  }
  int status = 0;
  // A wait interrupted by a signal handler is repeated, or the child would stay unreaped.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) {
      error = std::string("cannot wait for ") + argv[0] + ": " + std::strerror(errno);
      return -1;
    }
  // An exit with 3 returns 3 and leaves `error` untouched.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  error = argv[0] + " was ended by signal " + std::to_string(WTERMSIG(status));
  return -1;
}

}  // namespace zem
