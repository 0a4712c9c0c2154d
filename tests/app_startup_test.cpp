// Start-up and the two ways out on the scripted platform: the database name,
// the data-file checks and their messages, the record counts, the default
// phrase, the console notices, the fatal window and the farewell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <span>

#include "platform/scripted.h"
#include "query/db_writer.h"
#include "query/manifest.h"
#include "app/ending.h"
#include "app/openbase.h"
#include "app/startup.h"
#include "screen/window.h"
#include "app_rig.h"
#include "core/crc32.h"
#include "inspect/database_files.h"

namespace zem {
namespace {

using testing::TempDir;

std::string cfg_text(const std::vector<std::string>& settings, std::string farewell = "Bye now") {
  std::string t;
  for (int i = 1; i <= 15; ++i) {
    std::string m = "M" + std::to_string(i);
    if (i == 3) m = "Missing data file";
    if (i == 4) m = "No topics";
    if (i == 8) m = farewell;
    if (i == 15) m = "Bad setting";
    t += "\"" + m + "\"\r\n";
  }
  for (int i = 1; i <= 10; ++i) t += "\"H\"\r\n";
  for (const auto& s : settings) t += s + "\r\n";
  return t;
}

DatabaseContent small_db() {
  DatabaseContent c;
  c.phrases[1] = {{"PRINT", {1, 1}}};
  c.phrases[2] = {{"PRINT FILE", {1, 1}}, {"SAVE FILE", {2, 1}}};
  c.words = {"FILE", "PRINT", "SAVE"};
  c.lines = {"one", "two"};
  return c;
}

// Start-up finds ZEM.CFG and the database files on its own.
struct Rig : testing::AppRig {
  explicit Rig(const std::vector<std::string>& settings = {}, std::string farewell = "Bye now") {
    dir.write("ZEM.CFG", cfg_text(settings, std::move(farewell)));
  }
  void write_db(std::string_view base, const DatabaseContent& c = small_db()) {
    ASSERT_EQ(write_database(dir / std::string(base), c), "");
  }
};

TEST(Prepare, DatabaseNameFromTheTailOrTheSetting) {
  const struct {
    std::string tail;
    std::vector<std::string> settings;
    std::string base_on_disk;  // what the database is written as
    std::string basename;      // empty: start-up fails with message 3
  } cases[] = {
      {"  help.dat  ", {}, "HELP", "HELP"},
      {"help", {"DB=OTHER"}, "HELP", "HELP"},   // the command line wins
      {"", {"DB=Other.v2"}, "OTHER", "Other"},  // the setting is cut too, not upper-cased
      {"mydb extra", {}, "MYDB", ""},           // nothing is split at spaces
      {"", {}, "HELP", ""},                     // no name at all
      {"sub\\help.x", {}, "sub/HELP", "SUB\\HELP"},  // shown upper-cased, found as typed
      {"SUB\\help", {}, "sub/HELP", "SUB\\HELP"},     // the only directory of that name
  };
  for (const auto& c : cases) {
    Rig rig(c.settings);
    if (c.base_on_disk.find('/') != std::string::npos) std::filesystem::create_directory(rig.dir / "sub");
    rig.write_db(c.base_on_disk);
    const auto failure = prepare(rig.app, c.tail);
    if (c.basename.empty()) {
      ASSERT_TRUE(failure) << c.tail;
      EXPECT_EQ(failure->kind, StartupFailure::Kind::kMissingFile);
      EXPECT_EQ(failure->message, "Missing data file");
      EXPECT_EQ(rig.app.fatalmsg, "Missing data file");
    } else {
      EXPECT_FALSE(failure) << c.tail << ": " << failure->detail;
      EXPECT_EQ(rig.app.db.basename, c.basename);
    }
  }
}

// The cut at the first period belongs to the file name: a directory keeps
// its periods, zem and zemc take the name alike, and a failure names the
// file looked for.
TEST(Prepare, APeriodInADirectoryIsTheDirectorys) {
  const struct {
    std::string tail, on_disk, basename;
  } cases[] = {
      {"dot.dir/acc", "dot.dir/ACC", "DOT.DIR/ACC"},
      {"dot.dir/acc.v2", "dot.dir/ACC", "DOT.DIR/ACC"},
      {"./demo", "DEMO", "./DEMO"},
      {"sub/../base/lnk.ax1", "base/LNK", "SUB/../BASE/LNK"},
      {"c.v2\\help", "c.v2/HELP", "C.V2\\HELP"},
  };
  for (const auto& c : cases) {
    Rig rig;
    std::filesystem::create_directories(rig.dir / c.on_disk);
    std::filesystem::remove(rig.dir / c.on_disk);
    std::filesystem::create_directories(rig.dir / "sub");
    rig.write_db(c.on_disk);
    const auto failure = prepare(rig.app, c.tail);
    EXPECT_FALSE(failure) << c.tail << ": " << failure->detail;
    EXPECT_EQ(rig.app.db.basename, c.basename) << c.tail;
    std::string absolute = (rig.dir / c.tail).string();
    std::replace(absolute.begin(), absolute.end(), '\\', '/');
    const auto files = zemc::read_database_files(absolute);
    EXPECT_TRUE(files.files[kAx1] && files.files[kTopicBase]) << c.tail << ": " << files.why[kAx1];
  }
  Rig rig;
  std::filesystem::create_directory(rig.dir / "dot.dir");
  const auto failure = prepare(rig.app, "dot.dir/none");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->detail, "dot.dir/none.AX1: missing, or not a readable file");
}

// Two directories that differ only in case, each with a help base: the
// one typed is opened, and it is the one zemc reads under that name; one
// typed in a third case is neither.
TEST(Prepare, TheDirectoryTypedIsTheOneOpened) {
  for (const auto& [typed, words] : {std::pair{"help/demo", 4}, std::pair{"HELP/demo", 3}, std::pair{"Help/demo", 0}}) {
    Rig rig;
    for (const char* d : {"help", "HELP"}) std::filesystem::create_directory(rig.dir / d);
    DatabaseContent more = small_db();
    more.words.push_back("MORE");
    rig.write_db("help/DEMO", more);
    rig.write_db("HELP/DEMO");
    const std::string tail = (rig.dir / typed).string();
    const auto files = zemc::read_database_files(tail);
    if (words == 0) {  // neither is guessed
      EXPECT_TRUE(prepare(rig.app, tail));
      EXPECT_FALSE(files.files[kAx1]);
      continue;
    }
    ASSERT_FALSE(prepare(rig.app, tail)) << typed;
    EXPECT_EQ(rig.app.db.reccount[kWordList], words) << typed;
    EXPECT_EQ(rig.app.db.dir, (rig.dir / typed).parent_path()) << typed;
    ASSERT_TRUE(files.files[kWordList]) << typed;
    EXPECT_EQ(files.files[kWordList]->size(), static_cast<std::size_t>(words) * kKeyRecLength) << typed;
  }
}

TEST(Openbase, FilesAreTestedInOrder) {
  const struct {
    std::vector<std::string> remove;
    std::string message, named;
  } cases[] = {
      {{"AX3", "AX4", "ADB"}, "Missing data file", "HELP.AX3"},
      {{"RL", "ADB"}, "Missing data file", "HELP.RL"},
      {{"ADB"}, "No topics", "HELP.ADB"},
      {{"MK"}, "", ""},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.write_db("HELP");
    for (const auto& ext : c.remove) std::filesystem::remove(rig.dir / ("HELP." + ext));
    const auto failure = prepare(rig.app, "HELP");
    if (c.message.empty()) {
      EXPECT_FALSE(failure);
      continue;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, c.message);
    EXPECT_EQ(failure->detail.rfind(c.named + ":", 0), 0u) << failure->detail;
    EXPECT_EQ(rig.app.fatal_detail, failure->detail);
  }
}

TEST(Openbase, UnusableFilesAreReportedNotRead) {
  Rig dir_rig;
  dir_rig.write_db("HELP");
  std::filesystem::remove(dir_rig.dir / "HELP.WL");
  std::filesystem::create_directory(dir_rig.dir / "HELP.WL");
  auto failure = prepare(dir_rig.app, "HELP");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->detail.rfind("HELP.WL:", 0), 0u);

  Rig fifo_rig;  // a FIFO must not make start-up wait
  fifo_rig.write_db("HELP");
  std::filesystem::remove(fifo_rig.dir / "HELP.ADB");
  ASSERT_EQ(::mkfifo((fifo_rig.dir / "HELP.ADB").c_str(), 0600), 0);
  failure = prepare(fifo_rig.app, "HELP");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->message, "No topics");

  if (::geteuid() != 0) {  // root reads everything
    Rig locked;
    locked.write_db("HELP");
    std::filesystem::permissions(locked.dir / "HELP.AX2", std::filesystem::perms::none);
    failure = prepare(locked.app, "HELP");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->detail.rfind("HELP.AX2:", 0), 0u);
  }
}

TEST(Openbase, RecordCountsRoundHalfToEven) {
  Rig rig;
  rig.write_db("HELP");
  const std::size_t sizes[] = {0, 46, 68, 69, 115, 23};  // files 1..6
  const std::int16_t counts[] = {0, 1, 1, 2, 2, 0};
  for (int n = 1; n <= 6; ++n) {
    const std::size_t size = sizes[n - 1];
    rig.dir.write("HELP" + std::string(kExtensions[static_cast<std::size_t>(n)]),
                  std::string(std::min<std::size_t>(size, 46), 'A') + std::string(size - std::min<std::size_t>(size, 46), 'K'));
  }
  ASSERT_FALSE(prepare(rig.app, "HELP"));
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(rig.app.db.reccount[static_cast<std::size_t>(n)], counts[n - 1]) << n;
  EXPECT_EQ(rig.app.db.phrasen, 0 + 1 + 1 + 2);
  // The partial second record of the 69-byte file reads as blank-filled.
  SearchState s;
  s.keyfile = 4;
  s.candn = 1;
  s.candtab[1] = std::string(23, 'K');
  EXPECT_TRUE(keyfind(s, rig.app.db));
}

TEST(Openbase, AFileOverTheRecordLimitIsRefused) {
  const struct {
    std::size_t bytes;
    bool ok;
  } cases[] = {
      {32767 * 46, true},
      {32767 * 46 + 22, true},   // 32767.48 records
      {32767 * 46 + 23, false},  // 32767.5 goes to the even 32768
      {40000 * 46, false},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.write_db("HELP");
    rig.dir.write("HELP.AX4", std::string(c.bytes, 'Z'));
    const auto failure = prepare(rig.app, "HELP");
    EXPECT_EQ(!failure, c.ok) << c.bytes;
    if (failure) {
      EXPECT_EQ(failure->message, "Missing data file");
      EXPECT_EQ(failure->detail, "HELP.AX4: holds more than 32767 records");
    } else {
      EXPECT_EQ(rig.app.db.reccount[4], 32767);
      EXPECT_EQ(rig.app.db.phrasen, 1 + 2 + 32767);
    }
  }
}

TEST(Openbase, DefaultPhraseIsTheFirstItem) {
  const struct {
    std::optional<std::string> mk;
    std::string want;
  } cases[] = {
      {"MAIN TOPIC,OTHER\r\n", "MAIN TOPIC"},
      {"\"A, B\"\r\nC", "A, B"},
      {"   padded   , x", "padded"},
      {"  \"quoted\" tail", "quoted"},
      {"\"unclosed\r\nnext\"", "unclosed"},
      {"Mixed Case", "Mixed Case"},  // kept as written
      {"\r\nSECOND\r\n", ""},        // an empty first line
      {"", ""},                      // no item at all
      {std::nullopt, ""},
  };
  for (const auto& c : cases) {
    Rig rig;
    rig.write_db("HELP");
    if (c.mk) rig.dir.write("help.mk", *c.mk);
    ASSERT_FALSE(prepare(rig.app, "HELP"));
    EXPECT_EQ(rig.app.db.defphrase, c.want) << c.mk.value_or("(none)");
  }
}

// Only the first line of a default-phrase file counts, so no more than
// its first 64 KiB is read (a 4 GiB file starts at once); one that cannot
// be read leaves no default phrase and a warning that says why.
TEST(Openbase, DefaultPhraseFileIsReadBoundedAndFailuresAreTold) {
  Rig huge;
  huge.write_db("HELP");
  huge.dir.write("HELP.MK", "\"BIG ONE\"\r\n");
  std::filesystem::resize_file(huge.dir / "HELP.MK", std::uintmax_t{4} << 30);
  std::vector<std::string> warnings;
  huge.app.warn = [&](const std::string& w) { warnings.push_back(w); };
  ASSERT_FALSE(prepare(huge.app, "HELP"));
  EXPECT_EQ(huge.app.db.defphrase, "BIG ONE");
  EXPECT_TRUE(warnings.empty());

  Rig unreadable;
  unreadable.write_db("HELP");
  std::filesystem::create_directory(unreadable.dir / "HELP.MK");
  unreadable.app.warn = [&](const std::string& w) { warnings.push_back(w); };
  ASSERT_FALSE(prepare(unreadable.app, "HELP"));
  EXPECT_EQ(unreadable.app.db.defphrase, "");
  EXPECT_EQ(warnings, std::vector<std::string>{"HELP.MK cannot be read (a directory): there is no default phrase"});
}

// The manifest zemc writes for the base HELP in rig's directory, from the
// files as they are.
void write_manifest(Rig& rig) {
  Manifest m;
  for (const char* ext : {".AX1", ".AX2", ".AX3", ".AX4", ".WL", ".RL", ".ADB", ".MK"}) {
    if (!std::filesystem::exists(rig.dir / ("HELP" + std::string(ext)))) continue;
    const std::string bytes = rig.dir.read("HELP" + std::string(ext));
    m.entries.push_back({ext, bytes.size(),
                         zemc::crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))});
  }
  rig.dir.write("HELP.SUM", manifest_text(m));
}

// A base built by zemc lists its files' sizes in HELP.SUM: a file of
// another size (a base cut short, or mixed from two builds) keeps zem from
// starting, naming the file; a base without the list opens as ever.
TEST(Openbase, FilesMustHaveTheSizesOfTheManifest) {
  const struct {
    const char* what;
    std::function<void(Rig&)> spoil;
    std::string message, detail;
  } cases[] = {
      {"all as listed", [](Rig&) {}, "", ""},
      {"no manifest", [](Rig& r) { std::filesystem::remove(r.dir / "HELP.SUM"); }, "", ""},
      {"a phrase index of another size", [](Rig& r) { r.dir.write("HELP.AX2", r.dir.read("HELP.AX2") + std::string(46, ' ')); },
       "Missing data file",
       "HELP.AX2: 138 bytes where HELP.SUM says 92: the help base is incomplete or mixed from two builds"},
      {"topics of another size", [](Rig& r) { r.dir.write("HELP.ADB", "x"); }, "No topics",
       "HELP.ADB: 1 bytes where HELP.SUM says 156: the help base is incomplete or mixed from two builds"},
      {"a listed default phrase file gone", [](Rig& r) { std::filesystem::remove(r.dir / "HELP.MK"); },
       "Missing data file", "HELP.MK: missing, though HELP.SUM lists it"},
      {"not a manifest", [](Rig& r) { r.dir.write("HELP.SUM", "zem help base 1\n.AX1 12\n"); },
       "The list of the help base's files is damaged.", "HELP.SUM: line 2 is not a file's extension, size and CRC-32"},
      {"a manifest too large", [](Rig& r) { r.dir.write("HELP.SUM", std::string(kManifestRead + 1, 'x')); },
       "The list of the help base's files is damaged.", "HELP.SUM: is too large to be a manifest"},
  };
  for (const auto& c : cases) {
    Rig rig;
    DatabaseContent content = small_db();
    content.defphrase = "PRINT";
    rig.write_db("HELP", content);
    write_manifest(rig);
    c.spoil(rig);
    const auto failure = prepare(rig.app, "HELP");
    if (c.message.empty()) {
      EXPECT_FALSE(failure) << c.what << ": " << failure->detail;
      continue;
    }
    ASSERT_TRUE(failure) << c.what;
    EXPECT_EQ(failure->message, c.message) << c.what;
    EXPECT_EQ(failure->detail, c.detail) << c.what;
  }
}

TEST(Prepare, ReadsSettingsColoursAndStartRow) {
  Rig rig({"F_MAIN=14", "B_MAIN=1", "SOUND=no", "TITLE=Guide"});
  rig.write_db("HELP");
  rig.display.row_at_start = 17;
  rig.app.config.settings.SOUND = 0;  // switched on again before the file is read
  ASSERT_FALSE(prepare(rig.app, "HELP"));
  EXPECT_EQ(rig.app.startrow, 17);
  EXPECT_EQ(rig.app.config.settings.SOUND, 0);
  EXPECT_EQ(rig.app.config.colors.A_MAIN, myattr(14, 1));
  EXPECT_EQ(rig.app.config.settings.TITLE, "Guide");

  Rig loud;
  loud.write_db("HELP");
  loud.app.config.settings.SOUND = 0;
  ASSERT_FALSE(prepare(loud.app, "HELP"));
  EXPECT_EQ(loud.app.config.settings.SOUND, -1);
}

TEST(Startup, MissingConfigurationRingsAndExits2) {
  TempDir elsewhere;
  Rig rig;
  std::filesystem::remove(rig.dir / "ZEM.CFG");
  rig.app.config_dir = elsewhere.path();
  EXPECT_EQ(startup(rig.app, "HELP"), 2);
  EXPECT_EQ(rig.machine.speaker.beeps, 1);
  // One line more than ever: how to make one.
  EXPECT_EQ(rig.display.console, "ZEM.CFG?\nTo make one for the manuals of this machine, run: zem --setup\n");
  EXPECT_EQ(rig.display.presents, 0);
  EXPECT_EQ(rig.display.normal_rows, 0);
  EXPECT_NE(rig.app.fatal_detail.find(elsewhere.path().string()), std::string::npos);
}

// A ZEM.CFG that is there but cannot be read ends start-up as a missing
// one does, but the detail names the file and says why.
TEST(Startup, UnreadableConfigurationSaysWhy) {
  Rig rig;
  std::filesystem::remove(rig.dir / "ZEM.CFG");
  std::filesystem::create_directory(rig.dir / "ZEM.CFG");
  EXPECT_EQ(startup(rig.app, "HELP"), 2);
  EXPECT_EQ(rig.display.console, "ZEM.CFG?\n");
  EXPECT_EQ(rig.app.fatal_detail, (rig.dir / "ZEM.CFG").string() + " cannot be read: a directory");

  Rig huge;
  std::filesystem::resize_file(huge.dir / "ZEM.CFG", std::uintmax_t{2} << 20);
  EXPECT_EQ(startup(huge.app, "HELP"), 2);
  EXPECT_EQ(huge.display.console, "Error in " + (huge.dir / "ZEM.CFG").string() + "\n");
  EXPECT_NE(huge.app.fatal_detail.find("larger than 1 MiB"), std::string::npos) << huge.app.fatal_detail;
  EXPECT_EQ(huge.display.presents, 0);
}

TEST(Startup, ConfigurationFromTheUserDirectory) {
  TempDir user;
  Rig rig;
  rig.write_db("HELP");
  user.write("ZEM.CFG", rig.dir.read("ZEM.CFG"));
  std::filesystem::remove(rig.dir / "ZEM.CFG");
  rig.app.config_dir = user.path();
  EXPECT_FALSE(prepare(rig.app, "HELP"));
}

// A database named with a directory brings its ZEM.CFG along: after the
// current directory, before the user's.
TEST(Startup, ConfigurationBesideADatabaseNamedWithAPath) {
  TempDir user;
  Rig rig;
  std::filesystem::create_directories(rig.dir / "share" / "Help");
  ASSERT_EQ(write_database(rig.dir / "share" / "Help" / "BASE", small_db()), "");
  rig.dir.write("share/Help/ZEM.CFG", cfg_text({"TITLE=beside"}));
  user.write("ZEM.CFG", cfg_text({"TITLE=user"}));
  std::filesystem::remove(rig.dir / "ZEM.CFG");
  rig.app.config_dir = user.path();
  const std::string absolute = (rig.dir / "share/Help/BASE").string();
  for (const std::string tail : {"share/help/base", "SHARE\\HELP\\BASE", absolute.c_str()}) {
    App app(rig.platform);
    app.config_dir = user.path();
    ASSERT_FALSE(prepare(app, tail)) << tail;
    EXPECT_EQ(app.config.settings.TITLE, "beside") << tail;
  }
  // A bare name has no directory of its own; one not there is passed over.
  for (const char* tail : {"BASE", "nowhere/BASE"}) {
    App app(rig.platform);
    app.config_dir = user.path();
    prepare(app, tail);
    EXPECT_EQ(app.config.settings.TITLE, "user") << tail;
  }
  // The current directory still comes first.
  rig.dir.write("ZEM.CFG", cfg_text({"TITLE=here"}));
  App app(rig.platform);
  ASSERT_FALSE(prepare(app, "share/help/base"));
  EXPECT_EQ(app.config.settings.TITLE, "here");
}

TEST(Startup, ShortTextLineIsReportedOnTheConsole) {
  Rig rig;
  rig.dir.write("ZEM.CFG", "\"M1\"\r\n'comment\r\nx\r\n");
  EXPECT_EQ(startup(rig.app, "HELP"), 2);
  EXPECT_NE(rig.display.console.find("ZEM.CFG, line 3"), std::string::npos) << rig.display.console;
  EXPECT_EQ(rig.display.console.back(), '\n');
  EXPECT_EQ(rig.display.presents, 0);
  EXPECT_EQ(rig.display.normal_rows, 0);
  EXPECT_EQ(rig.machine.speaker.beeps, 0);
}

// Row 2 of the fatal window: where the message starts and its attribute.
void expect_fatal_window(const ScriptedDisplay& d, const std::string& msg, int col) {
  EXPECT_EQ(d.normal_rows, 3);
  const TextScreen& s = d.normal_screen;
  EXPECT_EQ(s.text(2, col, col + static_cast<int>(msg.size()) - 1), msg);
  EXPECT_EQ(s.attr_at(2, col), myattr(30, 5));
  EXPECT_EQ(s.attr_at(1, 1), myattr(15, 5));
  EXPECT_EQ(s.attr_at(3, 80), myattr(15, 5));
  EXPECT_EQ(s.char_at(2, col - 1), 0);  // fill character 0
  EXPECT_EQ(s.text(4), std::string(80, ' '));
  EXPECT_EQ(s.attr_at(4, 1), 7);
  EXPECT_EQ(s.cursor_row, 5);
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_TRUE(s.cursor_visible);
}

TEST(Startup, BadSettingEndsInTheFatalWindow) {
  Rig rig({"TITLE=ok", "F_MAIN = 1"});
  rig.write_db("HELP");
  EXPECT_EQ(startup(rig.app, "HELP"), 2);
  expect_fatal_window(rig.display, "Bad setting", 34);  // 11 characters: 40 - 5.5 -> 34
  EXPECT_NE(rig.app.fatal_detail.find("line 27"), std::string::npos) << rig.app.fatal_detail;
  EXPECT_EQ(rig.display.presents, 0);
}

TEST(Startup, MissingDatabaseEndsInTheFatalWindow) {
  Rig rig;
  EXPECT_EQ(startup(rig.app, "NOWHERE"), 2);
  expect_fatal_window(rig.display, "Missing data file", 32);  // 17: 40 - 8.5 -> 32
  EXPECT_EQ(rig.app.fatal_detail.rfind("NOWHERE.AX1:", 0), 0u);

  Rig ten;
  ten.dir.write("ZEM.CFG", cfg_text({}).replace(cfg_text({}).find("Missing data file"), 17, "0123456789"));
  EXPECT_EQ(startup(ten.app, "NOWHERE"), 2);
  expect_fatal_window(ten.display, "0123456789", 35);
}

TEST(Startup, NormalExitShowsTheFarewellAndGivesTheScreenBack) {
  Rig rig({"SOUND=N", "F_DESK=14", "B_DESK=1"});
  rig.write_db("HELP");
  rig.display.row_at_start = 24;
  rig.machine.keyboard.key("Esc");  // leave the prompt
  // The key the farewell waits for: typed later, since waiting first
  // discards what was typed ahead.
  rig.machine.keyboard.key_at(rig.machine.clock.now + 100000, "x");
  EXPECT_EQ(startup(rig.app, "HELP"), 0);

  // The farewell window, drawn while the key was awaited.
  ASSERT_GE(rig.display.waits.size(), 2u);
  const TextScreen& bye = rig.display.waits[rig.display.waits.size() - 2];
  const int desk = myattr(14, 1);
  EXPECT_EQ(bye.text(11, 36, 42), "Bye now");  // 7 characters: 40 - 3.5 -> 36
  EXPECT_EQ(bye.attr_at(11, 36), desk);
  EXPECT_EQ(bye.attr_at(10, 2), desk);
  EXPECT_EQ(bye.attr_at(12, 78), desk);
  EXPECT_EQ(bye.text(9), std::string(80, ' '));
  EXPECT_EQ(rig.machine.speaker.tones.size(), 15u);  // the falling sweep despite SOUND=N

  // Then the screen found at start, the cursor on row 25, and the display closed.
  const TextScreen& last = rig.display.waits.back();
  EXPECT_EQ(last.cells, TextScreen().cells);
  EXPECT_EQ(last.cursor_row, 25);
  EXPECT_EQ(last.cursor_col, 1);
  EXPECT_TRUE(last.cursor_visible);
  EXPECT_TRUE(rig.display.closed);
  EXPECT_EQ(rig.app.db.file(1), nullptr);  // files closed
}

TEST(Startup, EmptyFarewellReturnsAtOnce) {
  Rig rig({"SOUND=N"}, "");
  rig.write_db("HELP");
  rig.display.row_at_start = 12;
  rig.machine.keyboard.key("Esc");
  EXPECT_EQ(startup(rig.app, "HELP"), 0);  // no key wait: the script has no key left
  EXPECT_TRUE(rig.machine.speaker.tones.empty());
  EXPECT_EQ(rig.display.waits.back().cells, TextScreen().cells);
  EXPECT_EQ(rig.display.waits.back().cursor_row, 12);
  EXPECT_TRUE(rig.display.closed);
}

TEST(Cleanend, LongFarewellIsCutTo74) {
  Rig rig({}, std::string(76, 'b') + "x");
  rig.write_db("HELP");
  ASSERT_FALSE(prepare(rig.app, "HELP"));
  rig.machine.keyboard.key_at(rig.machine.clock.now + 1, "k");
  cleanend(rig.app);
  const TextScreen& bye = rig.display.waits.front();
  EXPECT_EQ(bye.text(11, 3, 76), std::string(74, 'b'));  // 40 - 37 = 3
  EXPECT_EQ(bye.char_at(11, 77), 0);
}

}  // namespace
}  // namespace zem
