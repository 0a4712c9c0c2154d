// The phrase index summary; see phrase_index.h.
#include "query/phrase_index.h"

#include <bit>

namespace zem {

void BitFilter::reserve(std::size_t n, std::size_t bits) {
  words_.assign(std::bit_ceil(n * bits / 64 + 1), 0);
  mask_ = words_.size() - 1;
}

void KeySummary::reserve(std::size_t keys, std::size_t prefixes) {
  // About one wrong "maybe" in 250 for whole keys, in 60 for prefixes.
  keys_.reserve(keys, 32);
  prefixes_.reserve(prefixes, 16);
}

void KeySummary::add(std::string_view key) {
  // piece_value, taken byte by byte in one pass over the key.
  std::uint64_t state = kSeqStart;
  std::uint64_t h = kPieceStart;
  std::uint64_t w = 0;
  std::size_t length = 0;
  for (const char c : key) {
    if (c == ' ') {
      state = seq_step(state, piece_close(h, w, length));
      prefixes_.insert(state);
      h = kPieceStart;
      w = 0;
      length = 0;
      continue;
    }
    w |= std::uint64_t{static_cast<std::uint8_t>(c)} << (8 * (length % 8));
    if (++length % 8 == 0) {
      h = piece_chunk(h, w);
      w = 0;
    }
  }
  state = seq_step(state, piece_close(h, w, length));
  keys_.insert(seq_end(state));
}

PhraseIndex::PhraseIndex(const Database& db) {
  for (int n = 1; n <= 4; ++n) {
    const RecordFile* f = db.file(n);
    const int count = db.reccount[static_cast<std::size_t>(n)];
    if (f == nullptr || count <= 0) continue;
    KeySummary& summary = files_[static_cast<std::size_t>(n)];
    // A key of n words has n - 1 proper prefixes (the shorter ones mostly
    // shared with its neighbours).
    summary.reserve(static_cast<std::size_t>(count), static_cast<std::size_t>(count) * static_cast<std::size_t>(n - 1));
    std::string partial;
    for (int r = 1; r <= count; ++r) {
      const std::uint8_t* rec = f->record_ptr(r);
      if (rec == nullptr) {  // a last record the file holds only in part
        partial = f->read(r);
        rec = reinterpret_cast<const std::uint8_t*>(partial.data());
      }
      std::size_t len = kKeyTextLength;
      while (len > 0 && rec[len - 1] == ' ') --len;
      summary.add(std::string_view(reinterpret_cast<const char*>(rec), len));
    }
  }
}

}  // namespace zem
