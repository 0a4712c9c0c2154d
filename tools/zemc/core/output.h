// Puts a built database in place, all or nothing. Every file is written
// into a private directory beside the target first; the old files are
// kept there (as hard links, or moved) while the new ones are renamed
// over them, and put back if any rename fails, so the old base stays whole.
// The manifest (NAME.SUM, see query/manifest.h) goes in last. A default-
// phrase file left from an earlier build is removed when the new one has
// no default phrase.
#pragma once

#include <string>

#include "platform/file_io.h"
#include "query/db_writer.h"
#include "query/manifest.h"
#include "scratch_dir.h"

namespace zemc {

// Why a database name cannot be used, or empty.
std::string check_output_name(const std::string& name);

// One build at a time writes into a directory: an advisory lock (flock) on
// the directory of a database NAME, held for as long as the object lives.
// A build that finds it taken says so on standard error and waits.
class BuildLock {
 public:
  explicit BuildLock(const std::string& name);
  const std::string& error() const { return error_; }  // empty when held

 private:
  zem::UniqueFd fd_;  // closing it releases the lock
  std::string error_;
};

// A database installed in two steps, so that its large files can go to
// the disk while its text index is still being made: every file but the
// text index first, then the text index, and all put in place together.
// Each file is on the disk before any is renamed into place; nothing is
// put in place unless finish() succeeds. The signals that end a run wait
// while the object lives (ScratchDir); one that came meanwhile keeps
// finish() from putting anything in place. `keys` are the content's key
// files (zem::key_files, as the compiler built them).
class BaseInstall {
 public:
  explicit BaseInstall(const std::string& name);
  BaseInstall(const BaseInstall&) = delete;
  BaseInstall& operator=(const BaseInstall&) = delete;

  // Each returns empty on success, else the reason.
  // Writes every file of `content` but its text index.
  std::string write_all_but_index(const zem::DatabaseContent& content, const zem::Database& keys);
  // Writes the text index of `content` (where it has one) and puts every
  // file in place, the manifest last.
  std::string finish(const zem::DatabaseContent& content);

 private:
  std::string write(std::string_view ext, std::string_view bytes);

  std::string name_;
  ScratchDir scratch_;
  std::string error_;       // why the scratch directory is not ready
  zem::Manifest manifest_;  // the files written, in order
};

// Both steps at once. Empty on success, else the reason.
std::string install_database(const zem::DatabaseContent& content, const zem::Database& keys, const std::string& name);

// Writes one file the same way (for screen images).
std::string install_file(const std::string& bytes, const std::string& name);

}  // namespace zemc
