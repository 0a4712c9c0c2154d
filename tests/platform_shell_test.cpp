// The command interpreter: where the first word of a command is found, and
// running it without a terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/real_shell.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

void make_file(const TempDir& dir, const std::string& name, bool executable, std::string body = "echo hi\n") {
  dir.write(name, body);
  ::chmod((dir / name).c_str(), executable ? 0755 : 0644);
}

std::string q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

TEST(ShellCommandLine, FirstWordFoundAsDosDid) {
  TempDir cwd, bin;
  std::filesystem::create_directory(cwd / "tools");
  make_file(cwd, "showdate.bat", false);
  make_file(cwd, "Run.Sh", true);
  make_file(cwd, "tools/list.bat", true);
  make_file(cwd, "it's.bat", true);
  make_file(bin, "hello", true);
  make_file(bin, "noexec", false);
  const std::string path = "/nonexistent:" + bin.path().string();
  const DosFiles files(cwd.path());
  const struct {
    const char* command;
    std::string want;
  } cases[] = {
      // In the current directory, case-insensitively; a batch file without
      // execute permission runs as a script of /bin/sh.
      {"SHOWDATE.BAT ARG", "/bin/sh " + q(cwd / "showdate.bat") + " ARG"},
      {"RUN.SH", q(cwd / "Run.Sh")},
      {"  run.sh  a  b", q(cwd / "Run.Sh") + "  a  b"},
      {"TOOLS\\LIST.BAT X", q(cwd / "tools/list.bat") + " X"},
      {"IT'S.BAT", "'" + (cwd / "it").string() + "'\\''s.bat'"},
      // Then on PATH (executables only), case-insensitively too.
      {"HELLO 1 2", q(bin / "hello") + " 1 2"},
      {"NOEXEC", "NOEXEC"},
      // Nothing found: the shell reports it.
      {"MISSING.EXE ARG", "MISSING.EXE ARG"},
      {"TOOLS", "TOOLS"},  // a directory is no program
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shell_command_line(c.command, files, path), c.want) << c.command;
}

TEST(RealShell, RunsAndWaitsWithoutATerminal) {
  TempDir cwd;
  make_file(cwd, "mark.bat", false, "echo \"$1\" > \"$(dirname \"$0\")/out.txt\"; exit 3\n");
  const DosFiles files(cwd.path());
  RealShell shell(nullptr, files);
  shell.run("MARK.BAT DONE", false, TextScreen{});
  EXPECT_EQ(cwd.read("out.txt"), "DONE\n");
  ASSERT_TRUE(WIFEXITED(shell.last_status()));
  EXPECT_EQ(WEXITSTATUS(shell.last_status()), 3);
  shell.run("NO-SUCH-PROGRAM", false, TextScreen{});
  EXPECT_EQ(WEXITSTATUS(shell.last_status()), 127);
}

}  // namespace
}  // namespace zem
