// What a refreshed base was made from, kept beside the kept renderings so
// that a refresh with nothing to do can say so and keep the base: the
// inputs as found (every page file with its names, size, time and inode,
// every Info manual's file, zemc itself and the run's options), the other
// files the last run read (split parts of Info manuals), and the base's own
// files as that run left them. A run that finds all of them as they were
// has nothing to do. The record is removed before a run changes anything
// and written again only once the new base is in place, so a run that
// stops half-way never leaves a record that would vouch for its base.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "info_manuals.h"
#include "man_find.h"

namespace zemc {

// This zemc, its version and its file's stamp: a zemc built or installed
// again is another.
std::string program_stamp();

// One line per input, in the order found; `options` names what else the
// run depends on (the output, the patterns left out).
std::string describe_inputs(const std::vector<ManFile>& pages, const std::vector<InfoManualFile>& manuals,
                            const std::string& options);

class ImportRecord {
 public:
  ImportRecord(std::filesystem::path file, std::filesystem::path base) : file_(std::move(file)), base_(std::move(base)) {}

  // Whether the inputs are those of the last run, every file it read is as
  // it was, and the base's files are the ones it wrote.
  bool unchanged(const std::string& inputs) const;
  // Before anything is written.
  void forget() const;
  // After the base is in place; `read` are the other files the run read.
  void keep(const std::string& inputs, const std::vector<FileStamp>& read) const;

 private:
  std::vector<std::filesystem::path> base_files() const;

  std::filesystem::path file_;
  std::filesystem::path base_;  // the base's name: DIR/NAME
};

}  // namespace zemc
