// The state of the query turn: the question line, the previous question
// and the kept words with their text and column on the input line.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace zem {

class Lexicon;
class PhraseIndex;
class TextIndex;
class WordRules;

// The base's text index and the word rules of its questions, looked for at
// the first question that ranks: `index` stays empty when the base has
// none or it cannot be used.
struct TextSearch {
  bool tried = false;
  std::shared_ptr<const TextIndex> index;
  std::shared_ptr<const WordRules> rules;
};

// How a kept word was found.
enum class WordHow : std::uint8_t {
  kExact,  // the vocabulary word itself, or a synonym's replacement
  kStem,   // another form of a vocabulary word (MAKING for MAKE)
  kTypo,   // a vocabulary word one edit away (DELTE for DELETE)
};

// A vocabulary word that an unknown word of a question stands for.
struct WordMatch {
  std::string word;
  WordHow how = WordHow::kExact;
};

// A word slot (1..kMaxWords), as combinations and sequences of words hold
// it, as the index of the per-word tables.
constexpr std::size_t slot_index(int slot) { return static_cast<std::size_t>(slot); }

struct QueryState {
  static constexpr int kMaxWords = 31;
  std::string askline;
  std::string askwork;
  std::string lastask;
  std::array<std::string, kMaxWords + 1> wordtab;   // [1..31]
  std::array<std::string, kMaxWords + 1> wordtxt;   // [1..31]
  std::array<std::int16_t, kMaxWords + 1> wordcol{};  // [1..31]
  std::int16_t wordn = 0;
  std::array<WordHow, kMaxWords + 1> wordhow{};      // [1..31]
  int editcode = 0;  // the editor's exit code, carried from one edit to the next
  // The summary of the phrase indexes, built on the first search of a run.
  std::shared_ptr<const PhraseIndex> index;
  // The ranked search's word counts, stems and typo index, built on the
  // first question it answers.
  std::shared_ptr<Lexicon> lexicon;
  TextSearch text;
  // The user turned back from the pick list: the next prompt starts with
  // the last question.
  bool ask_again = false;
};

}  // namespace zem
