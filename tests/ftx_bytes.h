// Places in the bytes of a text index (NAME.FTX) that the tests of a
// damaged index spoil.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace zem::testing {

// Where the lexicon's section starts: it fills the end of the file, its
// size in the header.
inline std::size_t lexicon_at(const std::string& ftx) {
  std::uint32_t size;
  std::memcpy(&size, ftx.data() + 56, sizeof size);
  return ftx.size() - size;
}

}  // namespace zem::testing
