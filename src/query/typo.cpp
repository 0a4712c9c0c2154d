// One-edit matching; see typo.h. Keys are 64-bit hashes of the texts and
// of their one-deletion variants, sorted once; a lookup costs about one
// binary search per byte of the text looked up.
#include "query/typo.h"

#include <algorithm>

namespace zem {

namespace {

// FNV-1a, taken over a text with one byte left out when `skip` is inside it.
std::uint64_t fnv(std::string_view text, std::size_t skip) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == skip) continue;
    h = (h ^ static_cast<std::uint8_t>(text[i])) * 0x100000001B3ull;
  }
  return h;
}

}  // namespace

bool one_edit_apart(std::string_view a, std::string_view b) {
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1) return false;
  std::size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  if (a.size() < b.size()) return a.substr(i) == b.substr(i + 1);  // b has one byte more
  if (i == a.size()) return false;                                 // equal
  if (a.substr(i + 1) == b.substr(i + 1)) return true;             // one replaced
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

std::uint64_t OneEditIndex::key(std::string_view text) { return fnv(text, std::string_view::npos); }
std::uint64_t OneEditIndex::key_without(std::string_view text, std::size_t at) { return fnv(text, at); }

OneEditIndex::OneEditIndex(std::vector<std::string> texts) : texts_(std::move(texts)) {
  std::size_t total = 0;
  for (const auto& t : texts_) total += t.size() + 1;
  keys_.reserve(total);
  for (std::uint32_t id = 0; id < texts_.size(); ++id) {
    const std::string& t = texts_[id];
    keys_.emplace_back(key(t), id);
    for (std::size_t at = 0; at < t.size(); ++at) {
      // A doubled letter gives the same variant twice: filed once.
      if (at > 0 && t[at] == t[at - 1]) continue;
      keys_.emplace_back(key_without(t, at), id);
    }
  }
  std::sort(keys_.begin(), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
}

void OneEditIndex::lookup(std::uint64_t k, std::string_view text, std::vector<std::uint32_t>& out) const {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), std::make_pair(k, std::uint32_t{0}));
  for (; it != keys_.end() && it->first == k; ++it)
    if (one_edit_apart(text, texts_[it->second])) out.push_back(it->second);
}

std::vector<std::uint32_t> OneEditIndex::near(std::string_view text) const {
  std::vector<std::uint32_t> out;
  lookup(key(text), text, out);
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at > 0 && text[at] == text[at - 1]) continue;
    lookup(key_without(text, at), text, out);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace zem
