// The question history file: read, written, capped, shared by processes
// that write at the same time, and never a reason to fail.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/history_file.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;
using Lines = std::vector<std::string>;
using namespace std::string_literals;

std::string numbered_lines(int from, int to) {
  std::string t;
  for (int i = from; i <= to; ++i) t += "question " + std::to_string(i) + "\n";
  return t;
}

TEST(HistoryFile, MissingFileAndDirectoriesAreMadeOnTheFirstQuestion) {
  TempDir dir;
  const HistoryFile h(dir / "state" / "zem" / "history");
  EXPECT_EQ(h.load(), Lines{});
  EXPECT_EQ(h.add("print a file"), Lines{"print a file"});
  EXPECT_EQ(h.add("caf\x82"), (Lines{"print a file", "caf\x82"}));
  EXPECT_EQ(dir.read("state/zem/history"), "print a file\ncaf\xc3\xa9\n");  // UTF-8 on disk
  EXPECT_EQ(h.load(), (Lines{"print a file", "caf\x82"}));
  // No empty question, and no question twice in a row.
  EXPECT_EQ(h.add(""), (Lines{"print a file", "caf\x82"}));
  EXPECT_EQ(h.add("caf\x82"), (Lines{"print a file", "caf\x82"}));
  EXPECT_EQ(h.add("print a file"), (Lines{"print a file", "caf\x82", "print a file"}));
}

// A line that cannot be a question (another program's, damage) is passed
// over when the file is read and kept as it is when it is written again:
// what comes after it is never lost.
TEST(HistoryFile, LinesThatAreNoQuestionAreSkippedAndKept) {
  const struct {
    const char* what;
    std::string bytes;
    Lines read;
    std::string written;  // after adding "four"
  } cases[] = {
      {"not UTF-8", "one\ntw\xffo\nthree\n", {"one", "three"}, "one\ntw\xffo\nthree\nfour\n"},
      {"a control character", "one\na\x01" "b\nthree\n", {"one", "three"}, "one\na\x01" "b\nthree\nfour\n"},
      {"an escape", "one\n\x1b[2J\nthree\n", {"one", "three"}, "one\n\x1b[2J\nthree\nfour\n"},
      {"a NUL", "one\n\0\nthree\n"s, {"one", "three"}, "one\n\0\nthree\nfour\n"s},
      {"no CP437 form", "one\n\xe2\x82\xac\nthree\n", {"one", "three"}, "one\n\xe2\x82\xac\nthree\nfour\n"},
      {"CJK", "one\n\xe4\xb8\xad\xe6\x96\x87\nthree\n", {"one", "three"},
       "one\n\xe4\xb8\xad\xe6\x96\x87\nthree\nfour\n"},
      {"a byte-order mark inside", "one\n\xef\xbb\xbftwo\nthree\n", {"one", "three"},
       "one\n\xef\xbb\xbftwo\nthree\nfour\n"},
      {"a byte-order mark at the start", "\xef\xbb\xbfone\ntwo\n", {"one", "two"}, "one\ntwo\nfour\n"},
      {"a kept first line that begins with a mark, after the file's",
       "\xef\xbb\xbf\xef\xbb\xbfone\ntwo\n", {"two"}, "\xef\xbb\xbf\xef\xbb\xbfone\ntwo\nfour\n"},
      {"a bad last line without its end", "one\n\xff", {"one"}, "one\n\xff\nfour\n"},
      {"CR LF, no last line end", "one\r\ntwo", {"one", "two"}, "one\r\ntwo\nfour\n"},
      {"empty lines go", "one\n\ntwo\n", {"one", "two"}, "one\ntwo\nfour\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("history", c.bytes);
    const HistoryFile h(dir / "history");
    EXPECT_EQ(h.load(), c.read) << c.what;
    Lines added = c.read;
    added.push_back("four");
    EXPECT_EQ(h.add("four"), added) << c.what;
    EXPECT_EQ(dir.read("history"), c.written) << c.what;
  }
}

// Of a file past the 4 MiB read, the end is read: the newest questions.
TEST(HistoryFile, AHugeFileIsReadFromItsEnd) {
  TempDir dir;
  std::string junk;
  while (junk.size() < (5u << 20)) junk += "\xff not a question, written by something else\n";
  dir.write("history", junk + numbered_lines(1, 1200));
  const HistoryFile h(dir / "history");
  const Lines read = h.load();
  ASSERT_EQ(read.size(), HistoryFile::kMaxLines);
  EXPECT_EQ(read.front(), "question 201");
  EXPECT_EQ(read.back(), "question 1200");
  const auto written = h.add("newest");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->front(), "question 202");
  EXPECT_EQ(written->back(), "newest");
  EXPECT_EQ(h.load(), *written);
}

TEST(HistoryFile, AtMostAThousandLinesTheNewestKept) {
  TempDir dir;
  dir.write("history", numbered_lines(1, 1005));
  const HistoryFile h(dir / "history");
  const Lines read = h.load();
  ASSERT_EQ(read.size(), HistoryFile::kMaxLines);
  EXPECT_EQ(read.front(), "question 6");
  EXPECT_EQ(read.back(), "question 1005");
  const auto written = h.add("newest");
  ASSERT_TRUE(written);
  ASSERT_EQ(written->size(), HistoryFile::kMaxLines);
  EXPECT_EQ(written->front(), "question 7");
  EXPECT_EQ(dir.read("history"), numbered_lines(7, 1005) + "newest\n");
}

TEST(HistoryFile, WhatCannotBeReadOrWrittenIsNoError) {
  TempDir dir;
  // A directory where the file should be: nothing read, and left alone.
  std::filesystem::create_directory(dir / "history");
  EXPECT_EQ(HistoryFile(dir / "history").load(), Lines{});
  EXPECT_FALSE(HistoryFile(dir / "history").add("q"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "history"));
  // A file where its directory should be: nothing can be written.
  dir.write("blocker", "x");
  EXPECT_FALSE(HistoryFile(dir / "blocker" / "history").add("q"));
  EXPECT_EQ(dir.read("blocker"), "x");
  // No place at all (neither variable set).
  EXPECT_EQ(HistoryFile({}).load(), Lines{});
  EXPECT_FALSE(HistoryFile({}).add("q"));
}

// Two processes asking at the same time: every question of each is kept.
TEST(HistoryFile, ConcurrentWritersLoseNoLine) {
  TempDir dir;
  constexpr int kEach = 100;
  const HistoryFile h(dir / "zem" / "history");
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      bool ok = true;
      for (int i = 0; i < kEach; ++i) ok = h.add("process " + std::to_string(p) + " asks " + std::to_string(i)) && ok;
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t c : children) {
    int st = 0;
    ASSERT_EQ(::waitpid(c, &st, 0), c);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  const Lines all = h.load();
  EXPECT_EQ(all.size(), 2u * kEach);
  for (int p = 0; p < 2; ++p) {
    // Each process's questions are all there, in the order it asked them.
    std::size_t at = 0;
    for (int i = 0; i < kEach; ++i) {
      const std::string q = "process " + std::to_string(p) + " asks " + std::to_string(i);
      while (at < all.size() && all[at] != q) ++at;
      EXPECT_LT(at, all.size()) << q;
    }
  }
  // Nothing was left beside the file but the lock.
  for (const auto& e : std::filesystem::directory_iterator(dir / "zem"))
    EXPECT_TRUE(e.path().filename() == "history" || e.path().filename() == "history.lock") << e.path();
}

TEST(HistoryPath, StateHomeFirstThenHome) {
  EXPECT_EQ(history_path("/s", "/h"), std::filesystem::path("/s/zem/history"));
  EXPECT_EQ(history_path("", "/h"), std::filesystem::path("/h/.local/state/zem/history"));
  EXPECT_EQ(history_path(nullptr, "/h"), std::filesystem::path("/h/.local/state/zem/history"));
  EXPECT_EQ(history_path(nullptr, nullptr), std::filesystem::path());
  // A relative state directory is no place at all: not the current directory.
  EXPECT_EQ(history_path("state", "/h"), std::filesystem::path("/h/.local/state/zem/history"));
  EXPECT_EQ(history_path("./s", nullptr), std::filesystem::path());
}

}  // namespace
}  // namespace zem
