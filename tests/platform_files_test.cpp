// DOS-style names on the Unix file system: `\` between directories and
// every component matched case-insensitively.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos_files.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

TEST(DosFiles, ResolvesEachComponentCaseInsensitively) {
  TempDir dir;
  std::filesystem::create_directories(dir / "Help" / "Pics");
  dir.write("Help/Pics/Logo.Scr", "x");
  dir.write("Help/exact", "x");
  dir.write("Help/EXACT", "y");
  const DosFiles files(dir.path());
  EXPECT_EQ(files.resolve("HELP\\PICS\\LOGO.SCR"), dir / "Help/Pics/Logo.Scr");
  EXPECT_EQ(files.resolve("help/pics/logo.scr"), dir / "Help/Pics/Logo.Scr");
  EXPECT_EQ(files.resolve("Help\\EXACT"), dir / "Help/EXACT");  // as given wins
  EXPECT_EQ(files.resolve("HELP\\PICS\\NONE.SCR"), std::nullopt);
  EXPECT_EQ(files.target("HELP\\NEW.OUT"), dir / "Help/NEW.OUT");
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
      {"SUB\\DEEP\\DATA.AX1", true}, {"sub/deep/data.AX1", true}, {"\\SUB\\DEEP\\DATA.AX1", false},
      {"SUB\\DEEP", false}, {"SUB\\NONE\\DATA.AX1", false}, {"SUB\\DEEP\\DATA.AX1\\X", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files.exists(c.name), c.want) << c.name;
}

}  // namespace
}  // namespace zem
