// One-edit matching; see typo.h. Keys are 64-bit hashes of the texts and
// of their one-deletion variants in a table of about one bucket per key;
// a lookup reads about one bucket per byte of the text looked up.
#include "query/typo.h"

#include <algorithm>
#include <bit>

namespace zem {

namespace {

// FNV-1a, taken over a text with one byte left out when `skip` is inside
// it, then mixed so that the top bits (the table's bucket) vary too.
std::uint64_t fnv(std::string_view text, std::size_t skip) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i == skip) continue;
    h = (h ^ static_cast<std::uint8_t>(text[i])) * 0x100000001B3ull;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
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
  std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
  std::size_t total = 0;
  for (const auto& t : texts_) total += t.size() + 1;
  keys.reserve(total);
  for (std::uint32_t id = 0; id < texts_.size(); ++id) {
    const std::string& t = texts_[id];
    keys.emplace_back(key(t), id);
    for (std::size_t at = 0; at < t.size(); ++at) {
      // A doubled letter gives the same variant twice: filed once.
      if (at > 0 && t[at] == t[at - 1]) continue;
      keys.emplace_back(key_without(t, at), id);
    }
  }
  const std::size_t buckets = std::bit_ceil(std::max<std::size_t>(keys.size(), 2));
  shift_ = 64 - std::countr_zero(buckets);
  starts_.assign(buckets + 1, 0);
  for (const auto& k : keys) ++starts_[bucket(k.first) + 1];
  for (std::size_t b = 0; b < buckets; ++b) starts_[b + 1] += starts_[b];
  entries_.resize(keys.size());
  std::vector<std::uint32_t> fill(starts_.begin(), starts_.end() - 1);
  for (const auto& k : keys) entries_[fill[bucket(k.first)]++] = k;
}

void OneEditIndex::lookup(std::uint64_t k, std::string_view text, std::vector<std::uint32_t>& out) const {
  if (entries_.empty()) return;
  const std::size_t b = bucket(k);
  for (std::uint32_t e = starts_[b]; e < starts_[b + 1]; ++e)
    if (entries_[e].first == k && one_edit_apart(text, texts_[entries_[e].second])) out.push_back(entries_[e].second);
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
