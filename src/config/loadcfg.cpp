// The configuration loader; see loadcfg.h. Text lines lose their first and
// last character whatever they are (the quotes by convention), and setting
// keys are upper-cased but never trimmed, so "F_MAIN =1" names no key.
#include "config/loadcfg.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/cp437.h"
#include "text/number.h"
#include "text/printable.h"
#include "text/text_lines.h"
#include "text/text_utils.h"

namespace zem {

namespace {

constexpr std::size_t kMessageWidth = 76;
// A configuration file holds a few kilobytes; a larger one is refused
// unread rather than read for minutes.
constexpr std::size_t kMaxConfigBytes = std::size_t{1} << 20;
constexpr std::size_t kHelpWidth = 72;

struct KeyDef {
  std::string_view name;
  enum Kind { kSound, kColour, kCls, kDb, kTitle, kSwitch, kText } kind;
  std::int16_t Settings::*number = nullptr;
  std::string Settings::*text = nullptr;
};

// The keys in the order they are tried.
constexpr std::array<KeyDef, 29> kKeys = {{
    {"SOUND", KeyDef::kSound},
    {"F_MAIN", KeyDef::kColour, &Settings::F_MAIN},
    {"B_MAIN", KeyDef::kColour, &Settings::B_MAIN},
    {"F_TMAIN", KeyDef::kColour, &Settings::F_TMAIN},
    {"B_TMAIN", KeyDef::kColour, &Settings::B_TMAIN},
    {"F_TREV", KeyDef::kColour, &Settings::F_TREV},
    {"B_TREV", KeyDef::kColour, &Settings::B_TREV},
    {"F_DESK", KeyDef::kColour, &Settings::F_DESK},
    {"B_DESK", KeyDef::kColour, &Settings::B_DESK},
    {"F_TDESK", KeyDef::kColour, &Settings::F_TDESK},
    {"B_TDESK", KeyDef::kColour, &Settings::B_TDESK},
    {"F_DESKR", KeyDef::kColour, &Settings::F_DESKR},
    {"B_DESKR", KeyDef::kColour, &Settings::B_DESKR},
    {"CLS", KeyDef::kCls},
    {"DB", KeyDef::kDb},
    {"TITLE", KeyDef::kTitle},
    {"F_WHELP", KeyDef::kColour, &Settings::F_WHELP},
    {"B_WHELP", KeyDef::kColour, &Settings::B_WHELP},
    {"F_THELP", KeyDef::kColour, &Settings::F_THELP},
    {"B_THELP", KeyDef::kColour, &Settings::B_THELP},
    {"F_KEY", KeyDef::kColour, &Settings::F_KEY},
    {"B_KEY", KeyDef::kColour, &Settings::B_KEY},
    {"F_KEYH", KeyDef::kColour, &Settings::F_KEYH},
    {"B_KEYH", KeyDef::kColour, &Settings::B_KEYH},
    {"SEARCH", KeyDef::kSwitch, &Settings::SEARCH},
    {"PICKTITLE", KeyDef::kText, nullptr, &Settings::PICKTITLE},
    {"PICKHINT", KeyDef::kText, nullptr, &Settings::PICKHINT},
    {"KEYS", KeyDef::kSwitch, &Settings::KEYS},
    {"MOUSE", KeyDef::kSwitch, &Settings::MOUSE},
}};

bool comment(const std::string& line) { return !line.empty() && line[0] == '\''; }
bool starts_with_n(std::string_view v) { return !v.empty() && (v[0] == 'N' || v[0] == 'n'); }

// The switches of the settings added since (SEARCH, KEYS, MOUSE) are read
// as numbers like the colours, but only 0 and 1 mean something: any other
// value, or a text that is no number, is refused rather than taken as off.
std::optional<std::int16_t> switch_value(std::string_view value) {
  const auto first = value.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || std::string_view("0123456789+-.&").find(value[first]) == std::string_view::npos)
    return std::nullopt;
  const std::int16_t mode = number_value(value);
  if (mode != 0 && mode != 1) return std::nullopt;
  return mode;
}

// Applies one setting line's value; false when the value is refused.
bool apply(Settings& s, const KeyDef& key, const std::string& value) {
  switch (key.kind) {
    case KeyDef::kSound:
      if (starts_with_n(value)) s.SOUND = 0;  // only ever switched off
      break;
    case KeyDef::kCls:
      s.CLS = starts_with_n(value) ? 0 : -1;
      break;
    case KeyDef::kDb:
      if (s.DB.empty()) s.DB = value;
      break;
    case KeyDef::kTitle:
      s.TITLE = value;
      break;
    case KeyDef::kColour:
      s.*key.number = number_value(value);
      break;
    case KeyDef::kText:
      s.*key.text = value;
      break;
    case KeyDef::kSwitch: {
      const auto on = switch_value(value);
      if (!on) return false;
      s.*key.number = *on;
      break;
    }
  }
  return true;
}

struct Found {
  std::string name;
  std::vector<std::uint8_t> bytes;
};

// The file in one directory. Nothing when there is none there, and also
// when there is one that cannot be used: then `out` says why.
std::optional<Found> read_from(const DosFiles& files, CfgLoad& out) {
  auto read = files.read_file(kConfigName, kMaxConfigBytes + 1);
  if (read.missing) return std::nullopt;
  const auto path = files.resolve(kConfigName);
  out.file = path ? path->string() : std::string(kConfigName);
  if (!read.bytes) {
    out.status = CfgLoad::Status::kUnreadable;
    out.why = read.why;
    return std::nullopt;
  }
  if (read.bytes->size() > kMaxConfigBytes) {
    out.status = CfgLoad::Status::kTooLarge;
    out.why = "the file is larger than 1 MiB, which no configuration file needs";
    return std::nullopt;
  }
  // A byte-order mark is no part of the first line.
  constexpr std::array<std::uint8_t, 3> kBom = {0xEF, 0xBB, 0xBF};
  auto& bytes = *read.bytes;
  if (bytes.size() >= kBom.size() && std::equal(kBom.begin(), kBom.end(), bytes.begin()))
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kBom.size()));
  return Found{out.file, std::move(bytes)};
}

}  // namespace

std::filesystem::path user_config_dir(const char* xdg_config_home, const char* home) {
  if (xdg_config_home && *xdg_config_home) return std::filesystem::path(xdg_config_home) / "zem";
  if (home && *home) return std::filesystem::path(home) / ".config" / "zem";
  return {};
}

CfgLoad loadcfg(Config& config, const DosFiles& files, const std::vector<std::filesystem::path>& elsewhere) {
  CfgLoad out;
  auto found = read_from(files, out);
  for (std::size_t k = 0; !found && out.status == CfgLoad::Status::kLoaded && k < elsewhere.size(); ++k)
    if (!elsewhere[k].empty()) found = read_from(DosFiles(elsewhere[k]), out);
  if (out.status != CfgLoad::Status::kLoaded) return out;
  if (!found) {
    out.status = CfgLoad::Status::kMissing;
    out.file = std::string(kConfigName);
    return out;
  }
  out.file = found->name;
  const std::vector<std::string> lines = text_lines(found->bytes);
  std::size_t next = 0;  // index of the next line to read

  // The next text line cut to `width`, or nothing after reporting why.
  auto text_line = [&](std::size_t width, std::string_view section) -> std::optional<std::string> {
    while (next < lines.size() && comment(lines[next])) ++next;
    if (next >= lines.size()) {
      out.status = CfgLoad::Status::kBadText;
      out.line = static_cast<int>(lines.size()) + 1;
      out.why = "the file ends inside the " + std::string(section) +
                " (15 message lines and 10 help lines are needed)";
      return std::nullopt;
    }
    const std::string& line = lines[next++];
    if (line.size() < 2) {
      out.status = CfgLoad::Status::kBadText;
      out.line = static_cast<int>(next);
      out.why = "a text line needs a character before and after its text";
      return std::nullopt;
    }
    std::string text = line.substr(1, line.size() - 2);
    if (text.size() > width) text.resize(width);
    return text;
  };

  for (int m = 1; m <= Config::kMessages; ++m) {
    auto text = text_line(kMessageWidth, "message lines");
    if (!text) return out;
    config.msgtab[static_cast<std::size_t>(m)] = std::move(*text);
  }
  config.helpw = 0;
  config.helpn = Config::kHelpLines;
  for (int h = 1; h <= Config::kHelpLines; ++h) {
    auto text = text_line(kHelpWidth, "help lines");
    if (!text) return out;
    config.helpw = std::max<std::int16_t>(config.helpw, static_cast<std::int16_t>(text->size()));
    config.helptab[static_cast<std::size_t>(h)] = std::move(*text);
  }

  for (; next < lines.size(); ++next) {
    const std::string& line = lines[next];
    if (line.empty() || comment(line)) continue;
    const auto eq = line.find('=');
    if (eq == std::string::npos) {
      out.status = CfgLoad::Status::kBadSetting;
      out.line = static_cast<int>(next) + 1;
      out.why = "a setting line needs KEY=value";
      return out;
    }
    const std::string key = upcase(std::string_view(line).substr(0, eq));
    const KeyDef* def = nullptr;
    for (const auto& k : kKeys)
      if (k.name == key) {
        def = &k;
        break;
      }
    if (!def) {
      out.status = CfgLoad::Status::kBadSetting;
      out.line = static_cast<int>(next) + 1;
      // The key is shown, its controls made visible: an ESC in it must
      // not reach the terminal as a command.
      out.why = "no setting is called \"" + printable(cp437_to_utf8(key, false), kShownInput) + "\"";
      return out;
    }
    if (!apply(config.settings, *def, line.substr(eq + 1))) {
      out.status = CfgLoad::Status::kBadSetting;
      out.line = static_cast<int>(next) + 1;
      out.why = key + " takes 0 or 1, not \"" + line.substr(eq + 1) + "\"";
      return out;
    }
  }
  return out;
}

}  // namespace zem
