// The data-file set; see openbase.h. Everything is tested before anything
// is opened, in the order the messages depend on; the open files are then
// mapped, and read only where a search or a page needs them.
#include "app/openbase.h"

#include "query/default_phrase.h"
#include "query/manifest.h"
#include "query/open_base.h"
#include "query/search.h"
#include "screen/services.h"

namespace zem {

namespace {

StartupFailure missing(const App& app, int message, const std::string& name, const std::string& why) {
  return {StartupFailure::Kind::kMissingFile, app.config.msg(message), name + ": " + why};
}

std::string file_name(const std::string& base, int n) {
  return base + std::string(kExtensions[static_cast<std::size_t>(n)]);
}

}  // namespace

std::optional<StartupFailure> openbase(App& app) {
  std::string& db_name = app.config.settings.DB;
  db_name = base_name(db_name);
  Database& db = app.db;
  db.basename = db_name;
  // A name typed on the command line differs from the DB setting only in
  // the case of its letters; its files are looked for as typed.
  const std::string base = app.db_name_typed.empty() ? db_name : app.db_name_typed.substr(0, db_name.size());
  db.filebase = base;
  const DosFiles& files = app.platform.files;
  constexpr const char* kNotThere = "missing, or not a readable file";

  for (int n = kAx1; n <= kSynonyms; ++n) {
    const std::string name = file_name(base, n);
    if (!fexist(files, name)) return missing(app, 3, name, kNotThere);
  }
  const std::string topics = file_name(base, kTopicBase);
  if (!fexist(files, topics)) return missing(app, 4, topics, kNotThere);
  // A base built by zemc lists its files' sizes: one that does not match
  // was cut short or mixed from two builds, and is not opened.
  if (const auto fault = check_sizes(files, base)) {
    // The list itself at fault: that, not a missing part, is what is wrong.
    if (fault->file == base + std::string(kManifestExt)) {
      const bool unread = fault->why.starts_with("cannot be read");
      return StartupFailure{StartupFailure::Kind::kMissingFile,
                            std::string("The list of the help base's files ") + (unread ? "cannot be read." : "is damaged."),
                            fault->file + ": " + fault->why};
    }
    return missing(app, fault->file == topics ? 4 : 3, fault->file, fault->why);
  }
  if (const auto first = files.resolve(file_name(base, kAx1))) db.dir = first->parent_path();

  db.defphrase.clear();
  const std::string mk = base + std::string(kDefaultPhraseExt);
  // Only its first line is used, so a huge file is never read whole.
  const auto phrase = files.read_file(mk, kDefaultPhraseRead);
  if (phrase.bytes)
    db.defphrase = first_item(*phrase.bytes);
  else if (!phrase.missing)
    app.warn(mk + " cannot be read (" + phrase.why + "): there is no default phrase");

  // Record counts are 16-bit: a larger file is not a database of this kind.
  const auto faults = open_record_files(files, base, db);
  for (int n = kAx1; n <= kTopicBase; ++n) {
    const FileFault fault = faults[static_cast<std::size_t>(n)];
    if (fault == FileFault::kNone) continue;
    return missing(app, n == kTopicBase ? 4 : 3, file_name(base, n),
                   fault == FileFault::kTooManyRecords ? "holds more than " + std::to_string(kMaxRecords) + " records"
                                                       : "cannot be read");
  }
  return std::nullopt;
}

}  // namespace zem
