// The phrase index summary; see phrase_index.h.
#include "query/phrase_index.h"

#include <algorithm>
#include <bit>

namespace zem {

void KeySummary::reserve(std::size_t keys, std::size_t prefixes) {
  // About one wrong "maybe" in 250 for whole keys in the filter, in 60 for
  // prefixes.
  keys_.reserve(keys);
  prefixes_.reserve(prefixes, 16);
}

namespace {

std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Bit i set where byte i of the first n (at most 64) is a space; p holds
// n bytes rounded up to a multiple of 8. Eight bytes at a time: a space
// becomes a zero byte, whose top bit the exact zero-byte test sets, and
// the eight top bits are gathered into one byte.
std::uint64_t space_bits(const std::uint8_t* p, std::size_t n) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020ULL, kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < n; i += 8) {
    const std::uint64_t x = load64(p + i) ^ kSpaces;
    const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
    bits |= (((zero >> 7) * 0x0102040810204080ULL) >> 56) << i;
  }
  return n >= 64 ? bits : bits & ((std::uint64_t{1} << n) - 1);
}

// piece_value of the `length` bytes at p, which may be read up to 8 bytes
// past them.
std::uint64_t piece_at(const std::uint8_t* p, std::size_t length) {
  std::uint64_t h = kPieceStart;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) h = piece_chunk(h, load64(p + i));
  const std::size_t rest = length - i;
  const std::uint64_t tail = rest == 0 ? 0 : load64(p + i) & (~std::uint64_t{0} >> (64 - 8 * rest));
  return piece_close(h, tail, length);
}

}  // namespace

void KeySummary::add(std::string_view key) {
  // The key in a buffer with room for whole words past its end; pieces are
  // found through a mask of its spaces.
  std::array<std::uint8_t, kKeyTextLength + 16> buf{};
  const std::size_t n = std::min(key.size(), kKeyTextLength);
  std::memcpy(buf.data(), key.data(), n);
  std::uint64_t spaces = space_bits(buf.data(), n);
  std::uint64_t state = kSeqStart;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = spaces ? static_cast<std::size_t>(std::countr_zero(spaces)) : n;
    state = seq_step(state, piece_at(buf.data() + start, end - start));
    if (!spaces) break;
    prefixes_.insert(state);
    start = end + 1;
    spaces &= spaces - 1;
  }
  keys_.insert(seq_end(state));
}

QuestionWords::QuestionWords(const QueryState& q) : q_(q) {
  for (int s = 1; s <= std::clamp<int>(q.wordn, 0, QueryState::kMaxWords); ++s) {
    std::string_view text = q.wordtab[static_cast<std::size_t>(s)];
    auto& pieces = pieces_[static_cast<std::size_t>(s)];
    for (;;) {
      const auto space = text.find(' ');
      pieces.push_back(piece_value(text.substr(0, space)));
      if (space == std::string_view::npos) break;
      text.remove_prefix(space + 1);
    }
  }
}

void QuestionWords::phrase(std::span<const int> slots, std::string& out) const {
  out.clear();
  for (std::size_t p = 0; p < slots.size(); ++p) {
    if (p > 0) out += ' ';
    out += q_.wordtab[static_cast<std::size_t>(slots[p])];
  }
}

const KeySummary& PhraseIndex::file(int n) const {
  std::optional<KeySummary>& slot = files_.at(static_cast<std::size_t>(n));
  if (slot) return *slot;
  KeySummary& summary = slot.emplace();
  const RecordFile* f = n >= kAx1 && n <= kAx4 ? db_.file(n) : nullptr;
  const int count = db_.reccount[static_cast<std::size_t>(n)];
  if (f == nullptr || count <= 0) return summary;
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
    summary.add(std::string_view(reinterpret_cast<const char*>(rec), trimmed_length(rec, kKeyTextLength)));
  }
  return summary;
}

}  // namespace zem
