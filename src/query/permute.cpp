// Candidate orders and the index choice; see permute.h.
#include "query/permute.h"

#include <algorithm>
#include <span>

namespace zem {

namespace {

// Writes from slot 1 on, one slot per order; slot 0 and the slots past the last order keep their
// old text. With three words in slots 1, 2 and 5, the order {2, 0, 1} puts words 5, 1 and 2 into
// candtab[3].
template <std::size_t N>
void fill(std::array<std::string, 27>& candtab, const WordTab& wordtab,
          std::span<const std::array<std::uint8_t, N>> orders, const std::array<int, N>& slots) {
  std::size_t slot = 1;
  for (const auto& order : orders) {
    std::string& c = candtab[slot++];
    c.clear();
    for (std::size_t p = 0; p < N; ++p) {
      if (p > 0) c += ' ';
      c += wordtab[static_cast<std::size_t>(slots[order[p]])];
    }
  }
}

}  // namespace

void permute4(std::array<std::string, 27>& candtab, const WordTab& wordtab, int i, int j, int k, int l) {
  fill<4>(candtab, wordtab, kOrders4, {i, j, k, l});
}

void permute3(std::array<std::string, 27>& candtab, const WordTab& wordtab, int i, int j, int k) {
  fill<3>(candtab, wordtab, kOrders3, {i, j, k});
}

void permute2(std::array<std::string, 27>& candtab, const WordTab& wordtab, int i, int j) {
  fill<2>(candtab, wordtab, kOrders2, {i, j});
}

// Two spaces give file 3, five give 4, and an empty phrase gives 1.
int pickfile(std::string_view phrase) {
  const auto spaces = std::count(phrase.begin(), phrase.end(), ' ');
  return static_cast<int>(std::min<std::ptrdiff_t>(1 + spaces, 4));
}

// Reads candtab[1], so the candidate must be in place before the call.
void pickfile(SearchState& search) { search.keyfile = static_cast<std::int16_t>(pickfile(search.candtab[1])); }

}  // namespace zem
