// Runs another program with an argument vector (never through a shell, so
// names taken from outside cannot become commands), feeds it a text on
// standard input and collects its standard output. Safe to call from
// several threads at once: every pipe is close-on-exec, so one child never
// holds another child's pipe open. The child runs in a process group of
// its own, so a timeout kills the whole pipeline it may have started.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zemc {

struct ChildLimits {
  std::chrono::milliseconds timeout{std::chrono::minutes(2)};
  std::size_t max_output = std::size_t{256} << 20;  // more than this is a runaway child: it is killed
  bool keep_stderr = false;                         // false: the child's standard error goes to /dev/null
  // With keep_stderr, a child that writes no line on standard error for
  // this long is stuck and is killed (timed_out); zero: no such limit. A
  // child that tells its steps there can so be given time per step.
  std::chrono::milliseconds step_timeout{0};
  std::vector<std::string> env;                     // NAME=VALUE set for the child on top of ours
};

struct ChildResult {
  bool started = false;  // false: the program could not be run (see error)
  int status = -1;       // exit status; -1 when killed by a signal or a limit
  bool timed_out = false;
  bool output_cut = false;
  std::string out;
  std::string err;    // standard error when kept
  std::string error;  // why it could not be run
  bool ok() const { return started && status == 0 && !timed_out && !output_cut; }
};

ChildResult run_child(const std::vector<std::string>& argv, const std::string& input = {},
                      const ChildLimits& limits = {});

// The program's path as found on PATH, nothing when it is not there.
std::optional<std::filesystem::path> find_program(const std::string& name);

}  // namespace zemc
