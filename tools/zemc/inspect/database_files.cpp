// Reading a database's files; see database_files.h.
#include "database_files.h"

#include <algorithm>

#include "core/crc32.h"
#include "platform/dos_files.h"
#include "query/default_phrase.h"
#include "query/open_base.h"

namespace zemc {

// Loads the files of one database and hands out their bytes, records and key texts.
// read_database_files maps each numbered file or, where it cannot be mapped, reads it whole, and
// keeps a reason when there are no bytes; span() hides which of the two forms a FileBytes holds.
// Records are numbered from 1, and each caller works out their place from the file's fixed record
// length.
std::span<const std::uint8_t> FileBytes::span() const {
  if (const auto* m = std::get_if<zem::MappedFile>(&bytes_))
    return {m->data(), static_cast<std::size_t>(m->size())};
  const auto& v = std::get<std::vector<std::uint8_t>>(bytes_);
  return {v.data(), v.size()};
}

void FileBytes::done_with(std::size_t from, std::size_t to) const {
  // Bytes read into a vector have no mapped pages to drop, so for them this does nothing.
  if (const auto* m = std::get_if<zem::MappedFile>(&bytes_)) m->drop_pages(from, to);
}

std::uint32_t FileBytes::crc32() const {
  const auto all = span();
  std::uint32_t crc = 0;
  for (std::size_t at = 0; at < all.size(); at += kPassPiece) {
    const auto n = std::min(kPassPiece, all.size() - at);
    // The running value goes into the next call, so the pieces give the CRC of the whole: a 20 MiB
    // file is passed as 8, 8 and 4 MiB. An empty file gives 0.
    crc = zemc::crc32(all.subspan(at, n), crc);
    done_with(at, at + n);
  }
  return crc;
}

std::size_t DatabaseFiles::records(int n) const {
  const auto& f = files[static_cast<std::size_t>(n)];
  if (!f) return 0;
  const auto reclen = n == zem::kTopicBase ? zem::kLineRecLength : zem::kKeyRecLength;
  return f->size() / reclen;
}

const std::uint8_t* DatabaseFiles::record(int n, std::size_t r) const {
  const auto reclen = n == zem::kTopicBase ? zem::kLineRecLength : zem::kKeyRecLength;
  // Nothing is checked here: the file must be present and r must lie in 1 to records(n), since the
  // optional is dereferenced as it is.
  return files[static_cast<std::size_t>(n)]->data() + (r - 1) * reclen;
}

DatabaseFiles read_database_files(std::string_view name) {
  DatabaseFiles db;
  db.name = zem::base_name(name);
  const zem::DosFiles files;
  for (int n = 1; n <= zem::kTopicBase; ++n) {
    const auto i = static_cast<std::size_t>(n);
    auto mapped = files.map_file(db.file_name(n));
    if (mapped.file) {
      db.files[i].emplace(std::move(*mapped.file));
      continue;
    }
    if (mapped.unmappable) {
      auto read = files.read_file(db.file_name(n));
      if (read.bytes) db.files[i].emplace(std::move(*read.bytes));
      db.why[i] = std::move(read.why);
      continue;
    }
    db.why[i] = std::move(mapped.why);
  }
  if (auto ftx = files.map_file(db.ftx_name()); ftx.file) {
    db.ftx.emplace(std::move(*ftx.file));
  } else if (ftx.unmappable) {
    auto read = files.read_file(db.ftx_name());
    if (read.bytes) db.ftx.emplace(std::move(*read.bytes));
    db.ftx_why = std::move(read.why);
  } else if (!ftx.missing) {
    // An absent text index leaves ftx_why empty, unlike the numbered files above, whose reason is
    // kept even when they are merely missing.
    db.ftx_why = std::move(ftx.why);
  }
  auto mk = files.read_file(db.mk_name(), zem::kDefaultPhraseRead);
  db.mk = std::move(mk.bytes);
  if (!db.mk && !mk.missing) db.mk_why = std::move(mk.why);
  // One byte past the limit is asked for, so that a manifest that is too long shows by its size
  // instead of looking complete.
  auto sum = files.read_file(db.sum_name(), zem::kManifestRead + 1);
  db.sum = std::move(sum.bytes);
  if (!db.sum && !sum.missing) db.sum_why = std::move(sum.why);
  return db;
}

std::string key_text(const std::uint8_t* rec, std::size_t width) {
  // Leading spaces stay, and a record of nothing but spaces gives an empty string.
  std::size_t n = width;
  while (n > 0 && rec[n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char*>(rec), n);
}

}  // namespace zemc
