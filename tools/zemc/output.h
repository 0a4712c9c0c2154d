// Puts a built database in place: every file is written into a private
// directory beside the target first and moved over the old files only when
// all were written, so a failed build leaves the old database whole. A
// default-phrase file left from an earlier build is removed when the new
// one has no default phrase.
#pragma once

#include <string>

#include "query/db_writer.h"

namespace zemc {

// Why a database name cannot be used, or empty.
std::string check_output_name(const std::string& name);

// Empty on success, else the reason.
std::string install_database(const zem::DatabaseContent& content, const std::string& name);

// Writes one file the same way (for screen images).
std::string install_file(const std::string& bytes, const std::string& name);

}  // namespace zemc
