// The bytes of each file of a help base, handed over one file at a time:
// the database writer puts them in files, and zemc's install also syncs
// each one and takes its size and CRC-32 for the manifest as it writes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "query/db_writer.h"

namespace zem {

// Takes one file: its extension (".AX1" .. ".ADB", ".MK", ".FTX") and its
// bytes.
// Returns an empty text, else why it could not be written.
using BaseFileSink = std::function<std::string(std::string_view ext, std::string_view bytes)>;

// Hands AX1..AX4, WL, RL (the bytes of `keys`, key_files(content)), ADB,
// then MK when there is a default phrase and FTX when there is a text
// index, to `sink` in that order; stops at the first failure and returns
// its reason.
std::string each_base_file(const DatabaseContent& content, const Database& keys, const BaseFileSink& sink);

}  // namespace zem
