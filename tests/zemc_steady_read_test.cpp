// Files rewritten while an import reads them: the text taken is all old or
// all new. The reader here reads its file in two halves and, on the reads
// the case names, has the file rewritten between the halves, as a package
// upgrade running beside the import would.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "import/steady_read.h"
#include "temp_dir.h"

namespace {

using zem::testing::TempDir;
namespace fs = std::filesystem;

struct Case {
  const char* what;
  int rewritten_on;  // reads (from 1) after whose first half the file is rewritten; 0 never, -1 every one
  bool taken;
  const char* text;  // what the taken read holds
  int reads;
};

TEST(SteadyRead, TakesOnlyAReadDuringWhichNothingChanged) {
  const Case cases[] = {
      {"left alone", 0, true, "old text, old text", 1},
      {"rewritten during the first read", 1, true, "NEW TEXT, NEW TEXT, NEW", 2},
      {"rewritten during every read", -1, false, "", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto file = dir / "page.1";
    dir.write("page.1", "old text, old text");
    int reads = 0;
    std::string text;
    auto rewrite = [&] {
      // New text of another size, and a time apart from the old one's on
      // any file system.
      dir.write("page.1", "NEW TEXT, NEW TEXT, NEW" + std::string(static_cast<std::size_t>(reads), '!'));
      fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(reads));
    };
    std::vector<zemc::FileStamp> stamps;
    const bool taken = zemc::read_steady(
        [&](std::vector<zemc::FileStamp>& stamped) {
          ++reads;
          stamped.push_back(*zemc::stamp_of(file));
          std::ifstream in(file, std::ios::binary);
          const auto size = static_cast<std::size_t>(fs::file_size(file));
          text.assign(size / 2, '\0');
          in.read(text.data(), static_cast<std::streamsize>(text.size()));
          if (c.rewritten_on == reads || c.rewritten_on < 0) rewrite();
          text += std::string(std::istreambuf_iterator<char>(in), {});
        },
        stamps);
    EXPECT_EQ(taken, c.taken);
    EXPECT_EQ(reads, c.reads);
    if (!taken) continue;
    EXPECT_EQ(text.substr(0, std::string(c.text).size()), c.text);
    EXPECT_EQ(text, dir.read("page.1"));
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps.front(), *zemc::stamp_of(file)) << "kept under the stamp it was read at";
  }
}

}  // namespace
