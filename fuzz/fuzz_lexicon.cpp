// The lexicon's reader on any bytes: the input's first piece (see
// scratch.h) as the word list of a text index that holds nothing else,
// then each further piece as a word of a question to resolve, as the
// ranked search does, and its phrase count. Whatever the tables hold,
// nothing is read outside them, and the deep check of zemc check runs to
// its end.
#include <cstring>

#include "query/database.h"
#include "query/lexicon.h"
#include "query/text_index.h"
#include "scratch.h"

namespace {

// A text index of no topics, terms or thesaurus around `lexicon`.
std::vector<std::uint8_t> index_around(std::string_view lexicon) {
  using namespace zem;
  std::vector<std::uint8_t> b(kFtxHeaderSize + lexicon.size(), 0);
  std::memcpy(b.data(), kTextIndexMagic.data(), kTextIndexMagic.size());
  const auto put = [&b](std::size_t at, std::uint32_t v) { std::memcpy(b.data() + at, &v, sizeof v); };
  put(8, kTextIndexVersion);
  put(12, static_cast<std::uint32_t>(kFtxHeaderSize + lexicon.size()));
  put(56, static_cast<std::uint32_t>(lexicon.size()));
  if (!lexicon.empty()) std::memcpy(b.data() + kFtxHeaderSize, lexicon.data(), lexicon.size());
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zem;
  const auto parts = fuzz::pieces(fuzz::as_text(data, size));
  std::string why;
  const auto index = TextIndex::from(index_around(parts[0]), why);
  if (!index) return 0;
  const Database db;  // the tables come from the index: the base is never read
  Lexicon lexicon(db, &*index);
  for (std::size_t p = 1; p < parts.size(); ++p) {
    const std::string word(parts[p].substr(0, 40));
    lexicon.resolve(word);
    lexicon.phrases_with(word);
  }
  index->verify();
  return 0;
}
