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
  std::size_t bucket(std::uint64_t k) const { return static_cast<std::size_t>(k >> shift_); }

  std::vector<std::string> texts_;
  // The keys with their text's number, grouped by the key's top bits:
  // bucket b holds entries_[starts_[b] .. starts_[b + 1]). Filled in two
  // passes (count, then place) rather than sorted.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> entries_;
  std::vector<std::uint32_t> starts_;
  int shift_ = 63;
};

}  // namespace zem
