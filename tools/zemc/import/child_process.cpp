// Running a child program through pipes; see child_process.h.
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"

// Runs a program with its standard streams on pipes and gathers output, exit status and the reason
// for a failure. run_child makes the pipes, spawns the child in a new process group, then serves
// the pipes from one poll loop until they are closed or a limit is hit, and last reaps the child.
// Pipe ends are owned by UniqueFd, and resetting one is both how a stream is closed and how the
// loop learns that it is finished.
extern char** environ;

namespace zemc {

namespace {

using zem::UniqueFd;

struct Pipe {
  UniqueFd read, write;
  bool open() {
    int fds[2];
    // The copies made by adddup2 lack the close-on-exec flag, so the child keeps its standard
    // streams and loses the original pipe ends.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = UniqueFd(fds[0]);
    write = UniqueFd(fds[1]);
    return true;
  }
};

// SIGPIPE blocked for this thread while it writes to a child that may
// have stopped reading; a signal raised meanwhile is taken before the old
// mask comes back, so it never reaches the process.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~SigpipeBlock() {
    const timespec zero{0, 0};
    while (::sigtimedwait(&pipe_, nullptr, &zero) > 0) {
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;

 private:
  sigset_t pipe_, old_;
};

// An extra entry takes the place of ours with the same name. The comparison includes the equals
// sign, so HOME=/x replaces HOME=/root but leaves HOMEDIR=/y alone.
std::vector<std::string> child_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const auto eq = entry.find('=');
    bool replaced = false;
    for (const auto& x : extra)
      if (eq != std::string_view::npos && x.compare(0, eq + 1, entry.substr(0, eq + 1)) == 0) replaced = true;
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into the strings of v, which must outlive them and stay unchanged; the null
// ends the list as the spawn call requires.
std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::optional<std::filesystem::path> find_program(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    if (::access(name.c_str(), X_OK) == 0) return std::filesystem::path(name);
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/bin:/bin";
  while (true) {
    const auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty piece of PATH, as in "/bin::/usr/bin", means the current directory.
    if (dir.empty()) dir = ".";
    const auto candidate = std::filesystem::path(dir) / name;
    std::error_code ec;
    // Directories can pass the X_OK test too, hence the check for a regular file.
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

ChildResult run_child(const std::vector<std::string>& argv, const std::string& input, const ChildLimits& limits) {
  ChildResult result;
  if (argv.empty()) {
    result.error = "no program named";
    return result;
  }
  Pipe in, out, err;
  if (!in.open() || !out.open() || (limits.keep_stderr && !err.open())) {
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read.get(), 0);
  posix_spawn_file_actions_adddup2(&actions, out.write.get(), 1);
  if (limits.keep_stderr)
    posix_spawn_file_actions_adddup2(&actions, err.write.get(), 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  // The child starts with no signal blocked, SIGPIPE at its default, in a
  // process group of its own.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  std::vector<std::string> args = argv;
  auto c_args = c_strings(args);
  auto env = child_environment(limits.env);
  auto c_env = c_strings(env);
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, args[0].c_str(), &actions, &attr, c_args.data(), c_env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent must drop the child's ends: while it held a write end open itself, reading would
  // never come to end of file.
  in.read.reset();
  out.write.reset();
  err.write.reset();
  // posix_spawnp returns the error number, so rc is used here and not errno.
  if (rc != 0) {
    result.error = "cannot run " + argv[0] + ": " + std::strerror(rc);
    return result;
  }
  result.started = true;

  SigpipeBlock no_sigpipe;
  ::fcntl(in.write.get(), F_SETFL, O_NONBLOCK);
  std::size_t written = 0;
  // With nothing to send, closing at once gives the child end of file on its input.
  if (input.empty()) in.write.reset();
  const auto deadline = std::chrono::steady_clock::now() + limits.timeout;
  const bool by_step = limits.keep_stderr && limits.step_timeout.count() > 0;
  auto step_deadline = std::chrono::steady_clock::now() + limits.step_timeout;
  bool killed = false;
  char buf[65536];
  // Writing and reading share one loop because a child may fill its output pipe before it has read
  // all its input; sending the whole input first could then leave both sides waiting.
  while (in.write.get() >= 0 || out.read.get() >= 0 || err.read.get() >= 0) {
    pollfd fds[3];
    nfds_t n = 0;
    if (in.write.get() >= 0) fds[n++] = {in.write.get(), POLLOUT, 0};
    if (out.read.get() >= 0) fds[n++] = {out.read.get(), POLLIN, 0};
    if (err.read.get() >= 0) fds[n++] = {err.read.get(), POLLIN, 0};
    const auto until = by_step ? std::min(deadline, step_deadline) : deadline;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      break;
    }
    // Waits a second at most, then looks at the deadlines again. An interrupted poll gives -1,
    // which skips the loop below and starts a new round.
    const int ready = ::poll(fds, n, static_cast<int>(std::min<long long>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    for (nfds_t i = 0; i < n && ready > 0; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == in.write.get()) {
        const auto w = ::write(in.write.get(), input.data() + written, input.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // A child that stops reading makes the write fail with EPIPE. That closes its input but is
        // no failure of the run, and its output is still collected.
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) in.write.reset();
        continue;
      }
      UniqueFd& source = fds[i].fd == out.read.get() ? out.read : err.read;
      std::string& sink = fds[i].fd == out.read.get() ? result.out : result.err;
      const auto r = ::read(source.get(), buf, sizeof buf);
      if (r > 0) {
        // A newline anywhere in the chunk starts the step time afresh; a partial line does not.
        if (by_step && &sink == &result.err && std::memchr(buf, '\n', static_cast<std::size_t>(r)))
          step_deadline = std::chrono::steady_clock::now() + limits.step_timeout;
        sink.append(buf, static_cast<std::size_t>(r));
        if (sink.size() > limits.max_output) {
          result.output_cut = true;
          break;
        }
      } else if (r == 0 || (errno != EAGAIN && errno != EINTR)) {
        source.reset();
      }
    }
    // The break above leaves just the inner loop, so the outer one needs its own.
    if (result.output_cut) break;
  }
  // The child leads its own group, so the group's id is pid and the negative number reaches the
  // processes in it.
  if (result.timed_out || result.output_cut) {
    ::kill(-pid, SIGKILL);
    killed = true;
  }
  in.write.reset();
  out.read.reset();
  err.read.reset();
  int wstatus = 0;
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // After a kill the status stays -1, even if the child had managed to exit by itself just before.
  if (!killed && WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
  return result;
}

}  // namespace zemc
