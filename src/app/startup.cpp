// Start-up and the run of the program; see startup.h. Nothing is drawn
// before the database is open: a failure before that is reported on the
// console or in the fatal window, and every failure ends with status 2.
#include "app/startup.h"

#include "app/setup.h"
#include "config/colors.h"
#include "config/loadcfg.h"
#include "app/ending.h"
#include "app/maincycle.h"
#include "app/openbase.h"
#include "text/text_utils.h"

namespace zem {

namespace {

// The command tail as the database name: up to a carriage return, leading
// spaces skipped, blanks trimmed. Inner spaces stay. The name is shown with
// a-z upper-cased; its files are looked for as typed.
std::string name_from_tail(std::string_view tail) {
  tail = tail.substr(0, tail.find('\r'));
  while (!tail.empty() && tail.front() == ' ') tail.remove_prefix(1);
  return trimall(tail);
}

// The directory of a database named with one (DB from the command line),
// as it stands on disk; nothing for a bare name or a directory not there.
std::optional<std::filesystem::path> database_dir(const DosFiles& files, const std::string& db) {
  const auto cut = db.find_last_of("\\/");
  if (cut == std::string::npos) return std::nullopt;
  return files.resolve(cut == 0 ? db.substr(0, 1) : db.substr(0, cut));
}

std::optional<StartupFailure> configure(App& app) {
  // After the current directory: the database's, then the user's.
  std::vector<std::filesystem::path> elsewhere;
  if (const auto dir = database_dir(app.platform.files, app.config.settings.DB)) elsewhere.push_back(*dir);
  if (!app.config_dir.empty()) elsewhere.push_back(app.config_dir);
  const CfgLoad cfg = loadcfg(app.config, app.platform.files, elsewhere);
  const std::string where = cfg.file + ", line " + std::to_string(cfg.line) + ": " + cfg.why;
  switch (cfg.status) {
    case CfgLoad::Status::kLoaded:
      return std::nullopt;
    case CfgLoad::Status::kMissing: {
      std::string detail = std::string(kConfigName) + " is not in the current directory";
      for (const auto& dir : elsewhere) detail += ", nor in " + dir.string();
      // None anywhere: the notice also says how to make one.
      return StartupFailure{StartupFailure::Kind::kNoConfig,
                            std::string(kConfigName) + "?\n" + std::string(kSetupHint), detail};
    }
    case CfgLoad::Status::kUnreadable:
      // As good as missing, but the user is told which file and why.
      return StartupFailure{StartupFailure::Kind::kNoConfig, std::string(kConfigName) + "?",
                            cfg.file + " cannot be read: " + cfg.why};
    case CfgLoad::Status::kTooLarge:
      return StartupFailure{StartupFailure::Kind::kConfigText, cfg.file, cfg.file + ": " + cfg.why};
    case CfgLoad::Status::kBadText:
      return StartupFailure{StartupFailure::Kind::kConfigText, where, ""};
    case CfgLoad::Status::kBadSetting:
      return StartupFailure{StartupFailure::Kind::kConfigSetting, app.config.msg(15), where};
  }
  return std::nullopt;
}

}  // namespace

std::optional<StartupFailure> prepare(App& app, std::string_view command_tail) {
  Settings& settings = app.config.settings;
  app.db_name_typed = name_from_tail(command_tail);
  settings.DB = upcase(app.db_name_typed);
  app.startrow = static_cast<std::int16_t>(app.platform.display.start_row());
  settings.SOUND = -1;
  auto failure = configure(app);
  if (!failure) {
    setcolors(app.config);
    failure = openbase(app);
  }
  if (failure) {
    app.fatalmsg = failure->message;
    app.fatal_detail = failure->detail;
  }
  return failure;
}

int startup(App& app, std::string_view command_tail) {
  if (const auto failure = prepare(app, command_tail)) {
    Display& display = app.platform.display;
    switch (failure->kind) {
      case StartupFailure::Kind::kNoConfig:
        app.platform.speaker.beep();
        display.console_write(failure->message + "\n");
        break;
      case StartupFailure::Kind::kConfigText:
        display.console_write("Error in " + failure->message + "\n");
        break;
      case StartupFailure::Kind::kConfigSetting:
      case StartupFailure::Kind::kMissingFile:
        fatalend(app);
        break;
    }
    return 2;
  }
  app.platform.keyboard.set_mouse(app.config.settings.mouse());
  // Today's keys lay the screen out on the terminal's whole height, again after each resize.
  app.platform.keyboard.set_resize_reports(app.config.settings.modern_keys());
  maincycle(app);
  cleanend(app);
  return 0;
}

}  // namespace zem
