// The binary searches over the sorted key files; see search.h. The probe
// sequence (midpoint rounded half to even, bounds that keep the probed
// record, one final read of lo or hi) is kept exactly.
#include "query/search.h"

#include <algorithm>
#include <cstring>

#include "text/rounding.h"

namespace zem {

namespace {

std::int64_t midpoint(std::int64_t lo, std::int64_t hi) {
  return lo + round_half_even(static_cast<double>(hi - lo) / 2.0);
}

// The key of each record read, viewed in place: the searches compare many
// records and keep only the last one read in keybuf and keytext.
class KeyReader {
 public:
  KeyReader(const RecordFile& file, std::size_t width, ProbeLog* log)
      : file_(file), width_(width), log_(log) {}
  std::string_view key(std::int64_t r) {
    if (log_) log_->push_back(r);
    last_ = r;
    const std::uint8_t* p = file_.record_length() >= kKeyRecLength ? file_.record_ptr(r) : nullptr;
    if (!p) {
      spare_ = read_keyrec(file_, r);
      p = spare_.bytes.data();
    }
    return {reinterpret_cast<const char*>(p), trimmed_length(p, width_)};
  }
  // keybuf and keytext as the last read left them.
  void settle(SearchState& s) const {
    s.keybuf = read_keyrec(file_, last_);
    s.keytext = s.keybuf.key_text(width_);
  }

 private:
  const RecordFile& file_;
  std::size_t width_;
  ProbeLog* log_;
  std::int64_t last_ = 0;
  KeyRec spare_;
};

// One full search for `key`; true on a hit. `count` is at least 1.
bool probe(SearchState& s, const RecordFile& file, std::int64_t count, std::string_view key,
           std::size_t width, ProbeLog* log) {
  KeyReader reader(file, width, log);
  std::int64_t lo = 1, hi = count;
  bool hit = false;
  for (;;) {
    const std::int64_t mid = midpoint(lo, hi);
    const int order = key.compare(reader.key(mid));
    if (order == 0) {
      hit = true;
      break;
    }
    if (hi - lo <= 2) {
      hit = key == reader.key(order < 0 ? lo : hi);
      break;
    }
    (order < 0 ? hi : lo) = mid;
  }
  reader.settle(s);
  return hit;
}

}  // namespace

KeyRec read_keyrec(const RecordFile& file, std::int64_t r) {
  if (file.record_length() >= kKeyRecLength) {
    if (const std::uint8_t* p = file.record_ptr(r)) return KeyRec::from(p);
  }
  // Outside the file, or a partial last record: missing bytes read as spaces.
  const std::string bytes = file.read(r);
  KeyRec rec;
  rec.bytes.fill(' ');
  std::memcpy(rec.bytes.data(), bytes.data(), std::min(bytes.size(), kKeyRecLength));
  return rec;
}

void index_keys(Database& db) {
  for (int n = kAx1; n <= kAx4; ++n) {
    const RecordFile* file = db.file(n);
    db.keyindex[static_cast<std::size_t>(n)] =
        file ? KeyIndex(*file, db.reccount[static_cast<std::size_t>(n)]) : KeyIndex();
  }
}

namespace {

// The file `f` when it can be searched, with its record count.
const RecordFile* searchable(const Database& db, int f, std::int64_t& count) {
  if (f < kAx1 || f > kSynonyms) return nullptr;
  const RecordFile* file = db.file(f);
  count = db.reccount[static_cast<std::size_t>(f)];
  return file && count >= 1 ? file : nullptr;
}

// One candidate against file f; a candidate that no key of the file equals
// cannot hit, and no record is read for it (with a probe log every
// candidate is searched in full).
bool find_one(SearchState& search, const Database& db, const RecordFile& file, std::int64_t count, int f,
              std::string_view cand, ProbeLog* log) {
  const KeyIndex& index = db.keyindex[static_cast<std::size_t>(f)];
  if (!log && index.covers(&file, static_cast<int>(count)) && !index.may_hold(cand)) return false;
  if (!probe(search, file, count, cand, kKeyTextLength, log)) return false;
  search.found = 1;
  return true;
}

}  // namespace

bool keyfind(SearchState& search, const Database& db, std::string_view candidate, int keyfile, ProbeLog* log) {
  search.found = 0;
  search.keyfile = static_cast<std::int16_t>(keyfile);
  std::int64_t count = 0;
  const RecordFile* file = searchable(db, keyfile, count);
  return file && find_one(search, db, *file, count, keyfile, candidate, log);
}

bool keyfind(SearchState& search, const Database& db, ProbeLog* log) {
  search.found = 0;
  const int n = search.candn;  // taken once, at the start
  const int f = search.keyfile;
  std::int64_t count = 0;
  const RecordFile* file = searchable(db, f, count);
  if (!file) return false;
  const int last = std::min<int>(n, static_cast<int>(search.candtab.size()) - 1);
  for (int c = 1; c <= last; ++c)
    if (find_one(search, db, *file, count, f, search.candtab[static_cast<std::size_t>(c)], log)) return true;
  return false;
}

bool synfind(SearchState& search, const Database& db, std::string_view word, ProbeLog* log) {
  search.found = 0;
  const RecordFile* file = db.file(kSynonyms);
  const std::int64_t count = db.reccount[kSynonyms];
  if (!file || count < 1) return false;
  if (!probe(search, *file, count, word, kSynonymPartLength, log)) return false;
  search.found = 1;
  return true;
}

}  // namespace zem
