// The database writer: record layout, sort order and the files it writes.
#include <gtest/gtest.h>

#include "query/db_writer.h"
#include "temp_dir.h"

namespace zem {
namespace {

using testing::TempDir;

// Builds small help bases in a temporary directory and checks the bytes that reach the disk, as
// well as single key records in memory. The helper here cuts a key file into fixed-length records
// and returns their keys in file order, so a test can compare sorting directly; a width of 20
// limits it to the word part of a synonym. An incomplete record at the end is ignored.
std::vector<std::string> keys_of(const std::string& bytes, std::size_t width) {
  std::vector<std::string> keys;
  for (std::size_t at = 0; at + kKeyRecLength <= bytes.size(); at += kKeyRecLength)
    keys.push_back(KeyRec::from(reinterpret_cast<const std::uint8_t*>(bytes.data() + at)).key_text(width));
  return keys;
}

TEST(KeyRecord, LayoutIsKeyThenLittleEndianTopic) {
  const KeyRec r = make_keyrec("HELP", {0x01020304, -2});
  EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.begin() + 40), "HELP" + std::string(36, ' '));
  EXPECT_EQ(r.bytes[40], 0x04);
  EXPECT_EQ(r.bytes[43], 0x01);
  // The line count takes two bytes in two's complement: -2 is 0xFFFE, stored as FE then FF.
  EXPECT_EQ(r.bytes[44], 0xFE);
  EXPECT_EQ(r.bytes[45], 0xFF);
  EXPECT_EQ(r.topic().first_line, 0x01020304);
  EXPECT_EQ(r.topic().line_count, -2);
  // A key longer than its 40-byte field is cut without an error.
  EXPECT_EQ(make_keyrec(std::string(45, 'K')).key_text(), std::string(40, 'K'));

  const KeyRec s = make_synonym("COLOUR", "COLOR");
  EXPECT_EQ(s.key_text(20), "COLOUR");
  // The word is padded to 20 bytes so that the replacement starts at a fixed offset; reading the
  // key strips trailing blanks but keeps those 14 inner ones.
  EXPECT_EQ(s.key_text(), "COLOUR" + std::string(14, ' ') + "COLOR");
}

TEST(WriteDatabase, SortsKeysBytewiseWithoutTrailingSpaces) {
  TempDir dir;
  DatabaseContent c;
  // "A!" (33) sorts after "A" but before "A\xE9"; a prefix sorts first.
  c.phrases[2] = {{"B C", {5, 2}}, {"A\xE9", {1, 1}}, {"A!", {2, 1}}, {"A", {3, 1}}};
  c.words = {"ZEBRA", "APPLE", "MANGO"};
  // Synonyms order by the word part only; replacements do not count.
  c.synonyms = {{"COLOURS", "AAA"}, {"COLOUR", "ZZZ"}};
  c.lines = {"first line", std::string(80, 'x')};
  c.defphrase = "MAIN TOPIC";
  ASSERT_EQ(write_database(dir / "HELP", c), "");

  EXPECT_EQ(keys_of(dir.read("HELP.AX2"), 40), (std::vector<std::string>{"A", "A!", "A\xE9", "B C"}));
  EXPECT_EQ(keys_of(dir.read("HELP.WL"), 40), (std::vector<std::string>{"APPLE", "MANGO", "ZEBRA"}));
  EXPECT_EQ(keys_of(dir.read("HELP.RL"), 20), (std::vector<std::string>{"COLOUR", "COLOURS"}));
  for (const char* empty : {"HELP.AX1", "HELP.AX3", "HELP.AX4"}) EXPECT_EQ(dir.read(empty), "") << empty;

  const std::string adb = dir.read("HELP.ADB");
  // Lines are stored without separators, so a line's offset is its index times the record length.
  // Short lines are blank-filled to 78 bytes, and the 80-byte one loses its last two.
  ASSERT_EQ(adb.size(), 2 * kLineRecLength);
  EXPECT_EQ(adb.substr(0, kLineRecLength), "first line" + std::string(68, ' '));
  EXPECT_EQ(adb.substr(kLineRecLength), std::string(78, 'x'));
  EXPECT_EQ(dir.read("HELP.MK"), "\"MAIN TOPIC\"\r\n");

  // A rebuild without a default phrase leaves no stale one behind.
  c.defphrase.reset();
  ASSERT_EQ(write_database(dir / "HELP", c), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "HELP.MK"));
}

TEST(WriteDatabase, KeepsGivenOrderAndDuplicatesWhenAsked) {
  TempDir dir;
  DatabaseContent c;
  c.words = {"C", "A", "C", "B"};
  ASSERT_EQ(write_database(dir / "X", c, {.sort = false}), "");
  // With sorting off, the second "C" must survive as a record of its own.
  EXPECT_EQ(keys_of(dir.read("X.WL"), 40), (std::vector<std::string>{"C", "A", "C", "B"}));
}

TEST(WriteDatabase, ReportsAnUnwritablePlace) {
  TempDir dir;
  // The directory "missing" is not created first, so the write fails and the returned message is
  // not empty.
  EXPECT_NE(write_database(dir / "missing" / "HELP", {}), "");
}

}  // namespace
}  // namespace zem
