// Reading a database's files; see database_files.h.
#include "database_files.h"

#include "platform/dos_files.h"
#include "query/default_phrase.h"
#include "text/text_utils.h"

namespace zemc {

namespace {

// Loads the numbered files, default phrase file and manifest of a database into memory, keeping a
// reason beside what could not be read, and gives access to their fixed-length records. The base
// name is stripped of its extension first, since the file names are built from it. Suffixes must
// be given in capitals, as the name alone is upcased.
bool iends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && zem::upcase(s.substr(s.size() - suffix.size())) == suffix;
}

}  // namespace

std::size_t DatabaseFiles::records(int n) const {
  const auto& f = files[static_cast<std::size_t>(n)];
  if (!f) return 0;
  const auto reclen = n == zem::kTopicBase ? zem::kLineRecLength : zem::kKeyRecLength;
  return f->size() / reclen;
}

// Nothing is checked here: file n must have bytes and r must lie in 1..records(n). Record 1 starts
// at offset 0.
const std::uint8_t* DatabaseFiles::record(int n, std::size_t r) const {
  const auto reclen = n == zem::kTopicBase ? zem::kLineRecLength : zem::kKeyRecLength;
  return files[static_cast<std::size_t>(n)]->data() + (r - 1) * reclen;
}

DatabaseFiles read_database_files(std::string_view name) {
  DatabaseFiles db;
  db.name = std::string(name);
  for (int n = 1; n <= zem::kTopicBase; ++n) {
    if (iends_with(db.name, zem::kExtensions[static_cast<std::size_t>(n)])) {
      db.name.resize(db.name.size() - zem::kExtensions[static_cast<std::size_t>(n)].size());
      break;
    }
  }
  for (auto ext : {zem::kDefaultPhraseExt, zem::kManifestExt})
    if (iends_with(db.name, ext)) db.name.resize(db.name.size() - ext.size());
  const zem::DosFiles files;
  for (int n = 1; n <= zem::kTopicBase; ++n) {
    auto read = files.read_file(db.file_name(n));
    db.files[static_cast<std::size_t>(n)] = std::move(read.bytes);
    db.why[static_cast<std::size_t>(n)] = std::move(read.why);
  }
  auto mk = files.read_file(db.mk_name(), zem::kDefaultPhraseRead);
  db.mk = std::move(mk.bytes);
  // An absent file is no error, so mk_why stays empty for it.
  if (!db.mk && !mk.missing) db.mk_why = std::move(mk.why);
  // One byte over the limit lets a caller tell a manifest that is too long from one that just
  // fits.
  auto sum = files.read_file(db.sum_name(), zem::kManifestRead + 1);
  db.sum = std::move(sum.bytes);
  if (!db.sum && !sum.missing) db.sum_why = std::move(sum.why);
  return db;
}

std::string key_text(const std::uint8_t* rec, std::size_t width) {
  std::size_t n = width;
  while (n > 0 && rec[n - 1] == ' ') --n;
  return std::string(reinterpret_cast<const char*>(rec), n);
}

}  // namespace zemc
