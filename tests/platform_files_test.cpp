// DOS-style names on the Unix file system: `\` between directories,
// directories exactly, file names case-insensitively; record files read in
// place, as they were when opened, whatever happens to the file afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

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

// Four records of 4000 bytes (a page and more each), "0000...", "1111...".
std::string four_records() {
  std::string bytes;
  for (char c : {'0', '1', '2', '3'}) bytes += std::string(4000, c);
  return bytes;
}

TEST(RecordFile, KeepsTheFileAsOpened) {
  namespace fs = std::filesystem;
  const std::string blank(4000, ' '), zeros(4000, '\0');
  const struct {
    const char* what;
    std::function<void(const TempDir&)> change;
    std::string records[5];  // records 1..5 afterwards
  } cases[] = {
      {"untouched", [](const TempDir&) {},
       {std::string(4000, '0'), std::string(4000, '1'), std::string(4000, '2'), std::string(4000, '3'), blank}},
      {"replaced by a new file",
       [](const TempDir& d) {
         d.write("NEW.AX1", std::string(8000, 'N'));
         fs::rename(d / "NEW.AX1", d / "HELP.AX1");
       },
       {std::string(4000, '0'), std::string(4000, '1'), std::string(4000, '2'), std::string(4000, '3'), blank}},
      {"grown",
       [](const TempDir& d) {
         std::ofstream(d / "HELP.AX1", std::ios::binary | std::ios::app) << std::string(4000, '4');
       },
       {std::string(4000, '0'), std::string(4000, '1'), std::string(4000, '2'), std::string(4000, '3'), blank}},
      // What lies past the new end reads as zeros; the rest as it is now.
      {"cut short in place", [](const TempDir& d) { fs::resize_file(d / "HELP.AX1", 5000); },
       {std::string(4000, '0'), std::string(1000, '1') + std::string(3000, '\0'), zeros, zeros, blank}},
      {"emptied in place", [](const TempDir& d) { d.write("HELP.AX1", ""); }, {zeros, zeros, zeros, zeros, blank}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.write("HELP.AX1", four_records());
    const DosFiles files(dir.path());
    const auto file = files.open_records("help.ax1", 4000);
    ASSERT_NE(file, nullptr);
    c.change(dir);
    EXPECT_EQ(file->size_bytes(), 16000u);
    for (int r = 1; r <= 5; ++r) {
      EXPECT_EQ(file->read(r), c.records[r - 1]) << "record " << r;
      const std::uint8_t* p = file->record_ptr(r);
      ASSERT_EQ(p != nullptr, r <= 4) << "record " << r;
      if (p) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 4000), c.records[r - 1]) << "record " << r;
      }
    }
  }
}

TEST(RecordFile, RecordsLetGoOfReadAsBefore) {
  TempDir dir;
  dir.write("HELP.AX1", four_records());
  const DosFiles files(dir.path());
  const auto file = files.open_records("HELP.AX1", 4000);
  ASSERT_NE(file, nullptr);
  const struct {
    std::int64_t first, count;
  } ranges[] = {{1, 4}, {2, 1}, {0, 3}, {-5, 2}, {3, INT64_MAX}, {INT64_MAX, 1}, {5, 1}, {2, 0}};
  for (const auto& r : ranges) {
    file->drop_records(r.first, r.count);
    for (int n = 1; n <= 4; ++n)
      EXPECT_EQ(file->read(n), std::string(4000, static_cast<char>('0' + n - 1))) << r.first << " " << r.count;
  }
}

TEST(RecordFile, EmptyAndPartialFiles) {
  TempDir dir;
  dir.write("EMPTY.AX1", "");
  dir.write("PART.AX1", "ABCDEFG");
  const DosFiles files(dir.path());
  const auto empty = files.open_records("EMPTY.AX1", 4);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->size_bytes(), 0u);
  EXPECT_EQ(empty->record_ptr(1), nullptr);
  EXPECT_EQ(empty->read(1), "    ");
  const auto part = files.open_records("PART.AX1", 4);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->read(0), "    ");
  EXPECT_EQ(part->read(1), "ABCD");
  EXPECT_EQ(part->read(2), "EFG ");
  EXPECT_EQ(part->record_ptr(2), nullptr);
  EXPECT_EQ(part->read(INT64_MAX), "    ");
  EXPECT_EQ(files.open_records("NONE.AX1", 4), nullptr);
}

// Letting go of records reaches past them to the 2 MB pieces the system
// maps at once: every record of a file of three such pieces, and one read
// through a pointer taken before, read as they did, whatever was let go.
TEST(RecordFile, RecordsLetGoOfAcrossPiecesReadAsBefore) {
  constexpr std::size_t kLength = 4000;
  constexpr int kRecords = 1400;  // 5.6 MB
  const auto record = [](int r) {
    std::string rec(kLength, ' ');
    for (std::size_t i = 0; i < kLength; ++i) rec[i] = static_cast<char>('A' + (static_cast<std::size_t>(r) * 7 + i) % 26);
    return rec;
  };
  std::string bytes;
  for (int r = 1; r <= kRecords; ++r) bytes += record(r);
  TempDir dir;
  dir.write("HELP.ADB", bytes);
  const DosFiles files(dir.path());
  const auto file = files.open_records("HELP.ADB", kLength);
  ASSERT_NE(file, nullptr);
  const std::uint8_t* kept = file->record_ptr(600);
  ASSERT_NE(kept, nullptr);
  const struct {
    std::int64_t first, count;
  } ranges[] = {{1, 1}, {524, 2}, {600, 1}, {1000, 50}, {1399, 5}, {1, kRecords}, {0, 3}, {kRecords + 1, 1}};
  for (const auto& g : ranges) {
    SCOPED_TRACE(std::to_string(g.first) + " " + std::to_string(g.count));
    for (int r = 1; r <= kRecords; ++r) ASSERT_EQ(file->read(r), record(r)) << "record " << r;
    file->drop_records(g.first, g.count);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept), kLength), record(600));
    for (int r = 1; r <= kRecords; ++r) ASSERT_EQ(file->read(r), record(r)) << "record " << r;
  }
}

// Only faults inside a mapped file are taken care of: any other still ends
// the program as it would have.
TEST(RecordFileDeathTest, OtherFaultsStillEndTheProgram) {
  TempDir dir;
  dir.write("HELP.AX1", four_records());
  const DosFiles files(dir.path());
  const auto file = files.open_records("HELP.AX1", 4000);
  ASSERT_NE(file, nullptr);
  // (Killed by the signal; under AddressSanitizer, whose handler came
  // first, ended by it.)
  EXPECT_DEATH(::raise(SIGBUS), "");
}

}  // namespace
}  // namespace zem
