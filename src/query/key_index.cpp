// The key set of a sorted file; see key_index.h. Only hashes are kept: a
// hash that collides merely sends the candidate to the exact search.
#include "query/key_index.h"

#include <cstring>

#include "query/search.h"

namespace zem {

namespace {

__extension__ typedef unsigned __int128 U128;

// Folded 128-bit product: the mixing step of the hash.
std::uint64_t mum(std::uint64_t a, std::uint64_t b) {
  const U128 r = static_cast<U128>(a) * b;
  return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

std::uint64_t load64(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

std::uint64_t load32(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

}  // namespace

// Keys are at most 40 bytes: overlapping 8-byte loads cover them without a
// byte loop, and the three products do not wait on one another. Most misses
// of the combination search are ruled out earlier, by the phrase summaries
// (phrase_index.h); what reaches this hash is single lookups (a link, the
// default phrase) and the candidates the summaries let through.
std::uint64_t KeyIndex::hash(std::string_view key) {
  const char* p = key.data();
  const std::size_t n = key.size();
  std::uint64_t w[6] = {};
  if (n >= 8) {
    w[0] = load64(p);
    w[1] = load64(p + n - 8);
    if (n > 16) {
      w[2] = load64(p + 8);
      w[3] = load64(p + n - 16);
    }
    if (n > 32) {
      w[4] = load64(p + 16);
      w[5] = load64(p + 24);
    }
  } else if (n >= 4) {
    w[0] = load32(p) | (load32(p + n - 4) << 32);
  } else if (n > 0) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    w[0] = u[0] | (u[n / 2] << 8) | (static_cast<std::uint64_t>(u[n - 1]) << 16);
  }
  const std::uint64_t h = mum(w[0] ^ 0xA0761D6478BD642Full, w[1] ^ 0xE7037ED1A0B428DBull ^ n) ^
                          mum(w[2] ^ 0x8EBC6AF09C88C6E3ull, w[3] ^ 0x589965CC75374CC3ull) ^
                          mum(w[4] ^ 0x1D8E4E27C47D124Full, w[5] ^ 0x9E3779B97F4A7C15ull);
  return mum(h, 0xE7037ED1A0B428DBull ^ n);
}

KeyIndex::KeyIndex(const RecordFile& file, int count) : source_(&file), count_(count) {
  keys_.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  for (int r = 1; r <= count; ++r) keys_.insert(hash(read_keyrec(file, r).key_text()));
}

bool KeyIndex::may_hold(std::string_view key) const {
  if (source_ == nullptr) return true;
  if (key.size() > kKeyTextLength) return false;
  return keys_.may_hold(hash(key));
}

}  // namespace zem
