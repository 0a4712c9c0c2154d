// Program links: where the program is found, what it is given, and running
// it without a terminal. No shell ever sees the link's text.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/program_link.h"
#include "platform/real/real_shell.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

void make_file(const TempDir& dir, const std::string& name, bool executable, std::string body = "echo hi\n") {
  dir.write(name, body);
  ::chmod((dir / name).c_str(), executable ? 0755 : 0644);
}

using Argv = std::vector<std::string>;

TEST(ProgramCall, FoundInTheBaseDirectoryThenOnPath) {
  TempDir base, cwd, bin;
  std::filesystem::create_directory(base / "tools");
  make_file(base, "showdate.bat", false);
  make_file(base, "Run.Exe", true);
  make_file(base, "data.exe", false);  // a data file is no program
  make_file(base, "tools/list.bat", false);
  make_file(base, "it's.bat", false);
  make_file(bin, "hello.exe", true);
  make_file(bin, "data.exe", true);
  make_file(bin, "plain.bat", false);
  make_file(cwd, "date.bat", false);  // the current directory is not looked in
  const std::string path = "/nonexistent::.:relative:" + bin.path().string();
  const std::string b = base.path().string(), p = bin.path().string();
  const struct {
    const char* command;
    Argv argv;  // empty: refused
    std::string why;
  } cases[] = {
      // A .BAT runs through /bin/sh as a file with arguments, never as shell text.
      {"SHOWDATE.BAT ARG", {"/bin/sh", b + "/showdate.bat", "ARG"}, ""},
      {"  run.exe  a  b", {b + "/Run.Exe", "a", "b"}, ""},
      {"TOOLS\\LIST.BAT X", {"/bin/sh", b + "/tools/list.bat", "X"}, ""},
      {"IT'S.BAT $(ID) `ID` ;ID >F", {"/bin/sh", b + "/it's.bat", "$(ID)", "`ID`", ";ID", ">F"}, ""},
      {"HELLO.EXE 1", {p + "/hello.exe", "1"}, ""},
      {"DATA.EXE", {p + "/data.exe"}, ""},  // the base's is not executable: PATH's is run
      {"PLAIN.BAT", {"/bin/sh", p + "/plain.bat"}, ""},
      {"DATE.BAT", {}, "DATE.BAT: no such program in the help base's directory or on PATH"},
      {"TOOLS", {}, b + "/tools: not a regular file"},
      {"/USR/BIN/ID.EXE", {}, "/USR/BIN/ID.EXE: a program outside the help base's directory is not run"},
      {"..\\X.BAT", {}, "..\\X.BAT: a program outside the help base's directory is not run"},
      {"  ", {}, "the link names no program"},
  };
  for (const auto& c : cases) {
    const ProgramCall call = program_call(c.command, base.path(), path);
    EXPECT_EQ(call.argv, c.argv) << c.command;
    EXPECT_EQ(call.why, c.why) << c.command;
  }
  // Where the current directory is the base's, its programs are the base's.
  EXPECT_EQ(program_call("DATE.BAT", cwd.path(), path).argv, (Argv{"/bin/sh", cwd.path().string() + "/date.bat"}));
}

TEST(ProgramCall, WordsAndPathsOutsideTheBase) {
  EXPECT_EQ(command_words(" A\tB  C "), (Argv{"A", "B", "C"}));
  EXPECT_TRUE(command_words("").empty());
  for (const char* w : {"/BIN/SH", "\\X.BAT", "..", "A\\..\\..\\B.EXE", "../B.EXE"}) EXPECT_TRUE(leaves_base_dir(w)) << w;
  for (const char* w : {"A.EXE", "SUB\\B.BAT", "..A.EXE", "A..\\B.BAT"}) EXPECT_FALSE(leaves_base_dir(w)) << w;
}

TEST(RealShell, RunsAndWaitsWithoutATerminal) {
  TempDir base;
  make_file(base, "mark.bat", false, "printf '%s|' \"$@\" > \"$(dirname \"$0\")/out.txt\"; exit 3\n");
  RealShell shell(nullptr);
  EXPECT_EQ(shell.run("MARK.BAT DONE $(touch${IFS}PWNED) ;X", base.path(), false, TextScreen{}), "");
  EXPECT_EQ(base.read("out.txt"), "DONE|$(touch${IFS}PWNED)|;X|");
  EXPECT_FALSE(std::filesystem::exists(base / "PWNED"));
  ASSERT_TRUE(WIFEXITED(shell.last_status()));
  EXPECT_EQ(WEXITSTATUS(shell.last_status()), 3);

  // What cannot run is told, and nothing is started.
  EXPECT_EQ(shell.run("NO-SUCH-PROGRAM.EXE", base.path(), false, TextScreen{}),
            "NO-SUCH-PROGRAM.EXE: no such program in the help base's directory or on PATH");
  // An executable the system cannot start: the reason of the exec.
  make_file(base, "broken.exe", true, "\x7f" "ELF garbage");
  EXPECT_EQ(shell.run("BROKEN.EXE", base.path(), false, TextScreen{}),
            (base / "broken.exe").string() + ": cannot run: Exec format error");
}

}  // namespace
}  // namespace zem
