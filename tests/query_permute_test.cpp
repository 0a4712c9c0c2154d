// Candidate orders of a combination and the index chosen for one phrase.
#include <gtest/gtest.h>

#include "query/permute.h"

namespace zem {
namespace {

// Words fill the table from slot 1 because the permute calls take word numbers that count from 1;
// slot 0 is left alone.
WordTab words(std::initializer_list<const char*> w) {
  WordTab t;
  std::size_t i = 1;
  for (const char* s : w) t[i++] = s;
  return t;
}

TEST(Permute, FourWordSlots) {
  std::array<std::string, 27> cand;
  permute4(cand, words({"A", "B", "C", "D"}), 1, 2, 3, 4);
  // The first word stands first in slots 1 to 6, second in 7 to 12, third in 13 to 18 and last in
  // 19 to 24. Within each group the other three run through the same six orders: BCD, BDC, DBC,
  // CBD, CDB, DCB.
  const char* want[24] = {"A B C D", "A B D C", "A D B C", "A C B D", "A C D B", "A D C B",
                          "B A C D", "B A D C", "D A B C", "C A B D", "C A D B", "D A C B",
                          "B C A D", "B D A C", "D B A C", "C B A D", "C D A B", "D C A B",
                          "B C D A", "B D C A", "D B C A", "C B D A", "C D B A", "D C B A"};
  for (std::size_t s = 1; s <= 24; ++s) EXPECT_EQ(cand[s], want[s - 1]) << "slot " << s;
  EXPECT_EQ(cand[25], "");
}

TEST(Permute, StoredOrderFoundFromAnyTypedOrder) {
  // "LPT1 port set printer": A LPT1, B PORT, C SET, D PRINTER; the stored
  // phrase is C D B A, slot 23.
  std::array<std::string, 27> cand;
  permute4(cand, words({"LPT1", "PORT", "SET", "PRINTER"}), 1, 2, 3, 4);
  EXPECT_EQ(cand[23], "SET PRINTER PORT LPT1");
}

TEST(Permute, SlotsPickTheirWords) {
  std::array<std::string, 27> cand;
  const WordTab w = words({"V", "W", "X", "Y", "Z"});
  permute4(cand, w, 1, 3, 4, 5);
  EXPECT_EQ(cand[1], "V X Y Z");
  EXPECT_EQ(cand[24], "Z Y X V");
  permute3(cand, w, 2, 4, 5);
  const char* want3[6] = {"W Y Z", "W Z Y", "Z W Y", "Y W Z", "Y Z W", "Z Y W"};
  for (std::size_t s = 1; s <= 6; ++s) EXPECT_EQ(cand[s], want3[s - 1]) << "slot " << s;
  // The arguments run backwards here: slot 1 follows the order of the arguments, not that of the
  // table, so 3, 1 gives "X V" first.
  permute2(cand, w, 3, 1);
  EXPECT_EQ(cand[1], "X V");
  EXPECT_EQ(cand[2], "V X");
}

TEST(Pickfile, CountsEverySpace) {
  const struct {
    const char* phrase;
    int file;
  } cases[] = {{"HELP", 1}, {"", 1},         {"PRINT FILE", 2}, {" HELP", 2},   {"HELP ", 2},
               {"A  B", 3}, {"A B C", 3},   {"A B C D", 4},    {"A B C D E", 4}, {"   ", 4}};
  for (const auto& c : cases) {
    SearchState s;
    s.candtab[1] = c.phrase;
    // 9 is no index number, so a pickfile that left keyfile unset would fail each case.
    s.keyfile = 9;
    pickfile(s);
    EXPECT_EQ(s.keyfile, c.file) << '"' << c.phrase << '"';
  }
}

}  // namespace
}  // namespace zem
