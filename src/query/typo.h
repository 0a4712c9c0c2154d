// Typing slips of one edit: a letter left out, one too many, one wrong, or
// two neighbours swapped. OneEditIndex finds, among a fixed list of texts,
// those one such edit away from a given text, without trying every letter
// at every place: each text is filed under itself and under every text one
// deletion makes of it; two texts one edit apart always share such a key,
// and every text found that way is checked exactly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zem {

// True when a and b differ by exactly one insertion, deletion, replacement
// or swap of two neighbouring bytes.
bool one_edit_apart(std::string_view a, std::string_view b);

class OneEditIndex {
 public:
  OneEditIndex() = default;
  // Files texts[0..n-1]; they are found again by their number.
  explicit OneEditIndex(std::vector<std::string> texts);

  // The numbers of the texts one edit away from `text`, each once, in
  // increasing order.
  std::vector<std::uint32_t> near(std::string_view text) const;

 private:
  static std::uint64_t key(std::string_view text);
  static std::uint64_t key_without(std::string_view text, std::size_t at);
  void lookup(std::uint64_t k, std::string_view text, std::vector<std::uint32_t>& out) const;

  std::vector<std::string> texts_;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keys_;  // sorted by key
};

}  // namespace zem
