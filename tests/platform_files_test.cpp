// DOS-style names on the Unix file system: `\` between directories,
// directories exactly, file names case-insensitively.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos_files.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

// Directories as written, or else the only one in another case; the file
// name in any case. Where two directories differ only in case, the one
// named is the one read, and one named in a third case is neither.
TEST(DosFiles, DirectoriesAsWrittenFileNamesInAnyCase) {
  TempDir dir;
  std::filesystem::create_directories(dir / "help" / "Pics");
  std::filesystem::create_directories(dir / "HELP");
  dir.write("help/Pics/Logo.Scr", "x");
  dir.write("help/DEMO.AX1", "lower");
  dir.write("HELP/DEMO.AX1", "upper");
  dir.write("help/exact", "x");
  dir.write("help/EXACT", "y");
  dir.write("help/Mixed", "x");
  dir.write("help/mixed", "y");
  dir.write("help/mixeD", "z");
  const DosFiles files(dir.path());
  const struct {
    const char* name;
    std::optional<std::string> want;
  } cases[] = {
      {"help\\Pics\\LOGO.SCR", "help/Pics/Logo.Scr"},
      {"help/Pics/logo.scr", "help/Pics/Logo.Scr"},
      {"help\\PICS\\LOGO.SCR", "help/Pics/Logo.Scr"},  // the only directory of that name
      {"Help\\DEMO.AX1", std::nullopt},                // help or HELP: not guessed
      {"help\\DEMO.AX1", "help/DEMO.AX1"},
      {"HELP\\demo.ax1", "HELP/DEMO.AX1"},
      {"help\\exact", "help/exact"},           // as written first,
      {"help\\Exact", "help/EXACT"},           // then upper case,
      {"help\\MIXEd", "help/Mixed"},           // then the first in byte order
      {"help\\none.scr", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = files.resolve(c.name);
    if (c.want)
      EXPECT_EQ(got, dir / *c.want) << c.name;
    else
      EXPECT_EQ(got, std::nullopt) << c.name;
  }
  EXPECT_EQ(files.target("help\\NEW.OUT"), dir / "help/NEW.OUT");
  EXPECT_EQ(files.target("HELP\\demo.ax1"), dir / "HELP/DEMO.AX1");
}

// Why a file could not be read, for the messages that name it.
TEST(DosFiles, ReadFileSaysWhy) {
  TempDir dir;
  std::filesystem::create_directory(dir / "Sub");
  dir.write("data", "0123456789");
  dir.write("locked", "x");
  ::chmod((dir / "locked").c_str(), 0);
  std::filesystem::create_symlink(dir / "gone", dir / "dangling");
  const DosFiles files(dir.path());
  EXPECT_EQ(files.read_file("DATA").bytes, std::vector<std::uint8_t>({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
  EXPECT_EQ(files.read_file("data", 4).bytes->size(), 4u);
  const struct {
    const char* name;
    bool missing;
    std::string why;
  } cases[] = {
      {"none", true, "missing"},
      {"dangling", true, "missing"},
      {"sub", false, "a directory"},
      {"locked", false, ::geteuid() == 0 ? "" : "Permission denied"},
  };
  for (const auto& c : cases) {
    const auto r = files.read_file(c.name);
    if (c.why.empty()) continue;  // root reads anything
    EXPECT_FALSE(r.bytes) << c.name;
    EXPECT_EQ(r.missing, c.missing) << c.name;
    EXPECT_EQ(r.why, c.why) << c.name;
  }
}

TEST(DosFiles, ExistsOnlyForReadableRegularFilesAlongTheWholePath) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Sub" / "Deep");
  dir.write("Sub/Deep/Data.ax1", "");
  const DosFiles files(dir.path());
  const struct {
    const char* name;
    bool want;
  } cases[] = {
      {"Sub\\Deep\\DATA.AX1", true}, {"Sub/Deep/data.AX1", true}, {"sub/deep/data.AX1", true}, {"\\SUB\\DEEP\\DATA.AX1", false},
      {"Sub\\Deep", false}, {"Sub\\None\\DATA.AX1", false}, {"Sub\\Deep\\DATA.AX1\\X", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files.exists(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace zem
