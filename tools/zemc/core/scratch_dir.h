// A private directory that lives as long as the object: where a build is
// written before its files are moved into place, and where the decompiler
// rebuilds a source to compare it with the original files. While it
// exists, SIGINT, SIGTERM, SIGHUP and SIGQUIT wait: a run ended by one of
// them removes the directory first (and finishes or undoes an install).
// A run that could not (killed with SIGKILL, or the machine stopped) leaves
// it behind: the next scratch directory made in that parent directory (not
// the system's temporary one) removes it, and says so on standard error.
// The lock the run held on it tells that the run is gone.
#pragma once

#include <signal.h>

#include <filesystem>
#include <string>

#include "platform/file_io.h"

namespace zemc {

class ScratchDir {
 public:
  // Made inside `parent` (the system's temporary directory when empty).
  explicit ScratchDir(const std::filesystem::path& parent = {});
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  bool ok() const { return !path_.empty(); }
  // Whether one of the signals that end a run came while the directory
  // was in use (it is delivered once the directory is gone).
  static bool stop_pending();
  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  zem::UniqueFd lock_;  // held while the directory is in use
  std::string error_;
  sigset_t old_mask_{};
};

}  // namespace zemc
