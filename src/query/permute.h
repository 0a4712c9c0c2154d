// The orders in which a combination of kept words is tried, and the choice
// of phrase index for a single phrase. Slot 1 always holds the words in the
// order of the question, so a phrase typed in its stored order is found
// by the first candidate.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "query/query_state.h"
#include "query/search.h"

namespace zem {

// Positions (0-based, into the combination i, j, k, l) of the words of each
// candidate slot. Slots 6(p-1)+1..6p hold the first word in position p.
inline constexpr std::array<std::array<std::uint8_t, 4>, 24> kOrders4 = {{
    {0, 1, 2, 3}, {0, 1, 3, 2}, {0, 3, 1, 2}, {0, 2, 1, 3}, {0, 2, 3, 1}, {0, 3, 2, 1},
    {1, 0, 2, 3}, {1, 0, 3, 2}, {3, 0, 1, 2}, {2, 0, 1, 3}, {2, 0, 3, 1}, {3, 0, 2, 1},
    {1, 2, 0, 3}, {1, 3, 0, 2}, {3, 1, 0, 2}, {2, 1, 0, 3}, {2, 3, 0, 1}, {3, 2, 0, 1},
    {1, 2, 3, 0}, {1, 3, 2, 0}, {3, 1, 2, 0}, {2, 1, 3, 0}, {2, 3, 1, 0}, {3, 2, 1, 0},
}};
inline constexpr std::array<std::array<std::uint8_t, 3>, 6> kOrders3 = {{
    {0, 1, 2}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0},
}};
inline constexpr std::array<std::array<std::uint8_t, 2>, 2> kOrders2 = {{{0, 1}, {1, 0}}};

using WordTab = std::array<std::string, QueryState::kMaxWords + 1>;

// Fill candtab slots 1..24, 1..6 and 1..2 with the orders of the words in
// wordtab slots i, j, k, l, each joined by single spaces.
void permute4(std::array<std::string, 27>& candtab, const WordTab& wordtab, int i, int j, int k, int l);
void permute3(std::array<std::string, 27>& candtab, const WordTab& wordtab, int i, int j, int k);
void permute2(std::array<std::string, 27>& candtab, const WordTab& wordtab, int i, int j);

// The phrase index of a single phrase: 1 + its spaces (every space
// counts), at most 4.
int pickfile(std::string_view phrase);
// keyfile = pickfile(candtab[1]).
void pickfile(SearchState& search);

}  // namespace zem
