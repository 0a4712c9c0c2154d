// The record files of a help base opened as the program opens them, for
// zem's start and for zemc check alike: how many records a file holds is
// decided here alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_files.h"
#include "query/database.h"

namespace zem {

// A help base's name as given (on zem's command line, in the DB setting,
// to zemc): its file name cut at the first period, so that HELP.AX1 and
// HELP.WHATEVER both name HELP. A period in a directory before the file
// name is that directory's.
std::string base_name(std::string_view name);

// The records a file of `size` bytes holds: its length over the record
// length, halves to even (a partial last record counts from its half).
std::int64_t record_count(std::uint64_t size, std::size_t record_length);

enum class FileFault : std::uint8_t {
  kNone,
  kUnreadable,
  kTooManyRecords,  // a key file past the 16-bit count is no help base of this kind
};

// Opens files 1..7 of `base` (a DOS-style name without extension) into
// `db`: each mapped, with its record count, and the phrase total. The
// fault of file n says why it is not open; the others open regardless.
std::array<FileFault, 8> open_record_files(const DosFiles& files, const std::string& base, Database& db);

}  // namespace zem
