// The phrase index summary; see phrase_index.h.
#include "query/phrase_index.h"

#include <bit>
#include <cstring>

namespace zem {

namespace {

std::uint64_t mix64(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

void HashSet::reserve(std::size_t n) {
  std::vector<std::uint64_t> old = std::move(slots_);
  slots_.assign(std::bit_ceil(n + n / 3 + 16), 0);
  mask_ = slots_.size() - 1;
  used_ = 0;
  for (std::uint64_t h : old)
    if (h != 0) insert(h);
}

void HashSet::insert(std::uint64_t h) {
  if ((used_ + 1) * 4 > slots_.size() * 3) reserve(slots_.size());
  h = h == 0 ? 1 : h;
  for (std::size_t i = h & mask_;; i = (i + 1) & mask_) {
    if (slots_[i] == h) return;
    if (slots_[i] == 0) {
      slots_[i] = h;
      ++used_;
      return;
    }
  }
}

std::uint64_t piece_hash(std::string_view piece) {
  std::uint64_t h = mix64(0x9E3779B97F4A7C15ULL ^ piece.size());
  std::size_t i = 0;
  for (; i + 8 <= piece.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, piece.data() + i, 8);
    h = mix64(h ^ w);
  }
  std::uint64_t w = 0;
  std::memcpy(&w, piece.data() + i, piece.size() - i);
  return mix64(h ^ w ^ 0xA0761D6478BD642FULL);
}

std::uint64_t seq_step(std::uint64_t state, std::uint64_t piece) {
  return mix64(state * 0x9E3779B97F4A7C15ULL + piece);
}

std::uint64_t seq_end(std::uint64_t state) { return mix64(state ^ 0xD6E8FEB86659FD93ULL); }

std::uint64_t seq_text(std::uint64_t state, std::string_view text) {
  for (;;) {
    const auto space = text.find(' ');
    state = seq_step(state, piece_hash(text.substr(0, space)));
    if (space == std::string_view::npos) return state;
    text.remove_prefix(space + 1);
  }
}

PhraseIndex::PhraseIndex(const Database& db) {
  for (int n = 1; n <= 4; ++n) {
    const RecordFile* f = db.file(n);
    const int count = db.reccount[static_cast<std::size_t>(n)];
    HashSet& set = sets_[static_cast<std::size_t>(n)];
    if (f == nullptr || count <= 0) continue;
    set.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(n + 1));
    std::string partial;
    for (int r = 1; r <= count; ++r) {
      const std::uint8_t* rec = f->record_ptr(r);
      if (rec == nullptr) {  // a last record the file holds only in part
        partial = f->read(r);
        rec = reinterpret_cast<const std::uint8_t*>(partial.data());
      }
      std::size_t len = kKeyTextLength;
      while (len > 0 && rec[len - 1] == ' ') --len;
      std::string_view key(reinterpret_cast<const char*>(rec), len);
      std::uint64_t state = kSeqStart;
      for (;;) {
        const auto space = key.find(' ');
        state = seq_step(state, piece_hash(key.substr(0, space)));
        set.insert(state);
        if (space == std::string_view::npos) break;
        key.remove_prefix(space + 1);
      }
      set.insert(seq_end(state));
    }
  }
}

}  // namespace zem
