// The Info manuals installed here, found as the system's Info readers find
// them: the directories of INFOPATH (an empty element, or none set, adds
// the usual ones), every NAME.info file in them (plain, .gz, .bz2 or .xz)
// and every file a directory's `dir` menu names. A manual is read whole,
// split parts included, and its nodes ordered as its menus walk them
// from the top.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "info_parse.h"
#include "info_text.h"

namespace zemc {

// A file as it was when read: a change to any of these is a change to it.
struct FileStamp {
  std::filesystem::path path;
  std::uintmax_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
// Nothing when the file cannot be looked at.
std::optional<FileStamp> stamp_of(const std::filesystem::path& path);

struct InfoManualFile {
  std::string name;  // as references name it: coreutils
  std::filesystem::path path;
};

struct InfoFindResult {
  std::vector<InfoManualFile> manuals;  // sorted by name
  std::vector<std::string> warnings;    // manuals asked for and not found
};

// infopath: the INFOPATH value, or nullptr when it is not set.
std::vector<std::filesystem::path> info_directories(const char* infopath);

// Every manual of the directories, or those asked for (names or files).
InfoFindResult find_info_manuals(const std::vector<std::filesystem::path>& dirs,
                                 const std::vector<std::string>& asked = {});

struct InfoManualNode {
  std::string name, next, prev, up;
  NodeText text;
};

struct InfoManual {
  std::string name;
  std::string title;        // its dir entry's title, else its name
  std::string description;  // its dir entry's description
  std::vector<InfoManualNode> nodes;  // the top first, then as the menus lead, then the rest
  std::vector<InfoEntry> programs;    // dir entries that name a node: find -> Invoking find
  std::vector<FileStamp> stamps;      // the files it was read from
  std::vector<std::string> warnings;
  std::string error;  // why nothing could be read (then it has no nodes)
};

// Reads and parses one manual. A manual whose files change while they are
// read is read again, so its text is all old or all new.
InfoManual read_info_manual(const InfoManualFile& file, const InfoLimits& limits = {});

// The manual from bytes already read (the main file's, and its parts'
// through `part`): the parse, the nodes' text and their order.
InfoManual info_manual_from(const std::string& name, std::string_view main, const InfoPartReader& part,
                            const InfoLimits& limits = {});

}  // namespace zemc
