// The ZEM.CFG written beside a help base imported from the manual pages:
// the demo's messages, help lines and colours, opening that base.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zemc {

// The first line of a ZEM.CFG that import-man wrote (and may write again).
inline constexpr std::string_view kImportedConfigMark = "' ZEM.CFG written by zemc import-man";

// The configuration text (CR LF lines) for the base `db_name`, made from
// the demo's configuration `demo`.
std::string man_base_config(std::string_view demo, std::string_view db_name);

// Writes it as ZEM.CFG in `dir`, unless a ZEM.CFG that import-man did not
// write is there: that one is kept. Empty on success, else what happened.
std::string write_man_base_config(const std::filesystem::path& dir, std::string_view db_name, bool& kept_other);

// Writes a user's ZEM.CFG at `file` opening the base at `db_path` (a full
// path), unless a file is there already: that one is never replaced.
// Empty on success or when kept, else what went wrong.
std::string write_user_config(const std::filesystem::path& file, std::string_view db_path);

}  // namespace zemc
