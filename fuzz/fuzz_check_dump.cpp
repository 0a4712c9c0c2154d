// zemc check and zemc dump on a damaged help base: the input cut into the
// seven files, the default-phrase file and the manifest. Both must finish
// with findings or notes, whatever the bytes; a dump that claims to
// round-trip must give a source that builds without errors.
#include <cstdlib>

#include "inspect/checker.h"
#include "inspect/database_files.h"
#include "inspect/dumper.h"
#include "query/default_phrase.h"
#include "query/manifest.h"
#include "scratch.h"

namespace {

std::vector<std::uint8_t> bytes(std::string_view s, std::size_t max = std::string_view::npos) {
  s = s.substr(0, max);
  return {s.begin(), s.end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = zem::fuzz::pieces(zem::fuzz::as_text(data, size));
  zemc::DatabaseFiles db;
  db.name = "DB";
  for (std::size_t n = 1; n <= 7; ++n) {
    if (n <= parts.size())
      db.files[n].emplace(bytes(parts[n - 1]));
    else
      db.why[n] = "missing";
  }
  if (parts.size() > 7) db.mk = bytes(parts[7], zem::kDefaultPhraseRead);
  if (parts.size() > 8) db.sum = bytes(parts[8], zem::kManifestRead + 1);
  zemc::check(db);
  const auto dumped = zemc::dump(db);
  if (dumped.notes.empty() && !zemc::build_in_memory(dumped.source).error.empty()) std::abort();
  return 0;
}
