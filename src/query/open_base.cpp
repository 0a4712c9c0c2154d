// Opening a help base's record files; see open_base.h.
#include "query/open_base.h"

#include "text/rounding.h"

namespace zem {

// Any directory part stays in the result, and a name without a period comes back whole.
std::string base_name(std::string_view name) {
  const auto dirs = name.find_last_of("\\/");
  // The search starts after the last separator: in "A.B\HELP.AX1" it starts at 4 and finds the
  // period at 8, giving "A.B\HELP".
  const auto dot = name.find('.', dirs == std::string_view::npos ? 0 : dirs + 1);
  return std::string(name.substr(0, dot));
}

// With records of 10 bytes, 25 bytes count as 2 records and 35 as 4.
std::int64_t record_count(std::uint64_t size, std::size_t record_length) {
  return round_half_even(static_cast<double>(size) / static_cast<double>(record_length));
}

std::array<FileFault, 8> open_record_files(const DosFiles& files, const std::string& base, Database& db) {
  std::array<FileFault, 8> faults{};
  for (int n = kAx1; n <= kTopicBase; ++n) {
    const auto i = static_cast<std::size_t>(n);
    const std::size_t reclen = n == kTopicBase ? kLineRecLength : kKeyRecLength;
    auto file = files.open_records(base + std::string(kExtensions[i]), reclen);
    if (!file) {
      faults[i] = FileFault::kUnreadable;
      continue;
    }
    if (n != kTopicBase) {
      const std::int64_t count = record_count(file->size_bytes(), reclen);
      // Tested before the count is narrowed to 16 bits below; a refused file is not stored in `db`
      // either.
      if (count > kMaxRecords) {
        faults[i] = FileFault::kTooManyRecords;
        continue;
      }
      db.reccount[i] = static_cast<std::int16_t>(count);
    }
    db.files[i] = std::move(file);
  }
  db.phrasen = db.reccount[kAx1] + db.reccount[kAx2] + db.reccount[kAx3] + db.reccount[kAx4];
  return faults;
}

}  // namespace zem
