// The state of the query turn: the question line, the previous question
// and the kept words with their text and column on the input line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zem {

class PhraseIndex;

struct QueryState {
  static constexpr int kMaxWords = 31;
  std::string askline;
  std::string askwork;
  std::string lastask;
  std::array<std::string, kMaxWords + 1> wordtab;   // [1..31]
  std::array<std::string, kMaxWords + 1> wordtxt;   // [1..31]
  std::array<std::int16_t, kMaxWords + 1> wordcol{};  // [1..31]
  std::int16_t wordn = 0;
  int editcode = 0;  // the editor's exit code, carried from one edit to the next
  // The summary of the phrase indexes, built on the first search of a run.
  std::shared_ptr<const PhraseIndex> index;
};

}  // namespace zem
