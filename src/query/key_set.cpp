// The hash sets; see key_set.h.
#include "query/key_set.h"

#include <bit>

namespace zem {

void BitFilter::reserve(std::size_t n, std::size_t bits) {
  // The mask needs a power of two: 100 hashes at 32 bits give 51, rounded up to 64 words.
  words_.assign(std::bit_ceil(n * bits / 64 + 1), 0);
  mask_ = words_.size() - 1;
}

MarkTable::MarkTable(std::size_t entries) {
  std::size_t size = 16;
  while (size < 2 * entries) size *= 2;
  slots_.assign(size, 0);
  mask_ = size - 1;
}

}  // namespace zem
