// The decompiler: a dumped source builds the same bytes again, for the demo,
// for generated sources and for databases with gaps; for databases zemc
// could not have built it says why they will not round-trip.
#include <gtest/gtest.h>

#include <fstream>

#include "inspect/dumper.h"
#include "temp_dir.h"
#include "zemc_source.h"

namespace zemc {
namespace {

using zem::testing::TempDir;

// The files a database consists of, as bytes.
std::map<std::string, std::string> files_of(const TempDir& dir, const std::string& name) {
  std::map<std::string, std::string> out;
  // An absent file gets no key in the map, so comparing two maps also catches a file that one base
  // has and the other lacks. Keys are extensions without the base name, which lets FIRST be
  // compared with SECOND. The manifest .SUM is not listed, so a difference there goes unnoticed.
  for (std::string ext : {".AX1", ".AX2", ".AX3", ".AX4", ".WL", ".RL", ".ADB", ".MK"})
    if (std::filesystem::exists(dir / (name + ext))) out[ext] = dir.read(name + ext);
  return out;
}

// Parses, compiles and writes `paths` as database NAME in dir.
void build_files(const std::vector<std::string>& paths, const TempDir& dir, const std::string& name) {
  const auto parsed = parse_sources(paths);
  // The text after << is evaluated when the assertion fails, so front() is not called on an empty
  // list. A failed ASSERT returns from this helper alone: the calling test goes on and may report
  // further failures that follow from the first.
  ASSERT_TRUE(parsed.errors.empty()) << format_diagnostic(parsed.errors.front(), "error", parsed.source.files);
  const auto compiled = compile(parsed.source);
  ASSERT_TRUE(compiled.errors.empty()) << format_diagnostic(compiled.errors.front(), "error", parsed.source.files);
  // write_database gives its error as text, and the empty string means success.
  ASSERT_EQ(zem::write_database(dir / name, compiled.content), "");
}

// Build, dump, build again: the same bytes, and the dump says so.
void expect_round_trip(const std::vector<std::string>& paths) {
  TempDir dir;
  build_files(paths, dir, "FIRST");
  const auto dumped = dump(read_database_files((dir / "FIRST").string()));
  // The dumper lists in its notes each reason it sees for the source not to build the same base.
  // Here there must be none, and the byte comparison below checks that claim independently.
  EXPECT_TRUE(dumped.notes.empty()) << dumped.notes.front();
  dir.write("dumped.zh", dumped.source);
  build_files({(dir / "dumped.zh").string()}, dir, "SECOND");
  EXPECT_EQ(files_of(dir, "FIRST"), files_of(dir, "SECOND"));
}


TEST(ZemcDump, DemoRoundTrips) { expect_round_trip({ZEM_SOURCE_DIR "/demo/demo.zh"}); }

// A source that uses every feature, from a fixed seed: topics of 0 to 45
// lines with blank lines inside and at the end, links, lines that begin
// with "@", CP437 letters and box characters, phrases of 1 to 4 words,
// synonyms, extra words and a default phrase.
std::string generated_source(unsigned seed, unsigned topics) {
  unsigned state = seed;
  auto next = [&](unsigned n) {
    // A linear congruential generator whose overflow is plain unsigned wrapping, so a seed gives
    // the same source on every run. The upper bits are used because the low bits of such a
    // generator repeat quickly. With seed 1 the first state is 1103527590, shifted down 16838, and
    // next(4) gives 2: topic 1 gets two extra phrases.
    state = state * 1103515245u + 12345u;
    return (state >> 16) % n;
  };
  const char* words[] = {"file", "copy", "caf\xC3\xA9", "print", "dir", "x-ray", "o'clock", "\xC3\xBC" "ber", "net", "tar"};
  std::string s = "@default topic 1\n@synonym folder dir\n@word spare unused\n";
  for (unsigned t = 1; t <= topics; ++t) {
    s += "@topic topic " + std::to_string(t) + "\n";
    for (unsigned p = next(4); p > 0; --p) {
      s += "@phrase";
      // One to three random words plus the final n-number make phrases of two to four words, never
      // more. The number differs per topic, so two topics cannot claim the same phrase.
      for (unsigned w = next(3) + 1; w > 0; --w) s += std::string(" ") + words[next(10)];
      s += " n" + std::to_string(t) + "\n";
    }
    // Every seventh topic gets no lines from the loop below. The others get 0 to 45, since
    // next(46) stays below 46.
    const unsigned lines = t % 7 == 0 ? 0 : next(46);
    for (unsigned l = 0; l < lines; ++l) {
      // Blank lines, "@" lines and link lines each come up about one time in six, ordinary text in
      // the remaining half.
      switch (next(6)) {
        case 0: s += "\n"; break;
        case 1: s += "@@home line " + std::to_string(l) + "\n"; break;
        case 2: s += "  \xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 see |topic " + std::to_string(next(topics) + 1) + "|\n"; break;
        // The longest such line is 59 blanks, "text " and two digits, 66 columns, which stays
        // under the 78 a topic line holds.
        default: s += std::string(next(60), ' ') + "text " + std::to_string(l) + "\n";
      }
    }
    // About a third of the topics end in two blank lines before an explicit @end. For topic 7,
    // which has no other lines, that makes a topic of nothing but blanks.
    if (next(3) == 0) s += "\n\n@end\n";
  }
  return s;
}

TEST(ZemcDump, GeneratedSourcesRoundTrip) {
  for (unsigned seed : {1u, 2u, 3u}) {
    TempDir src;
    src.write("gen.zh", generated_source(seed, 150));
    SCOPED_TRACE(seed);
    expect_round_trip({(src / "gen.zh").string()});
  }
}

// A database written directly, as another tool might have.
struct Foreign {
  TempDir dir;
  zem::DatabaseContent content;
  zem::WriteOptions options;

  DumpResult write_and_dump() {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a DumpResult.
    EXPECT_EQ(zem::write_database(dir / "DB", content, options), "");
    return dump(read_database_files((dir / "DB").string()));
  }
};

std::string joined(const std::vector<std::string>& notes) {
  std::string s;
  for (const auto& n : notes) s += n + "\n";
  return s;
}

TEST(ZemcDump, LinesNoPhraseLeadsToStillRoundTrip) {
  Foreign f;
  f.content.lines = {"one", "two", "three", "", "five"};
  f.content.phrases[1] = {{"MIDDLE", {2, 2}}, {"EMPTY", {6, 0}}};
  // Each phrase word has to be in the vocabulary too, or the dump adds a note and the check for no
  // notes fails.
  f.content.words = {"EMPTY", "MIDDLE"};
  const auto d = f.write_and_dump();
  EXPECT_TRUE(d.notes.empty()) << joined(d.notes);
  EXPECT_NE(d.source.find("@# lines 4 to 5: no phrase leads here\n@topic\n\nfive\n"), std::string::npos) << d.source;
}

TEST(ZemcDump, SaysWhatWillNotRoundTrip) {
  const struct {
    const char* what;
    std::function<void(Foreign&)> make;
    std::string note;
    const char* mk = nullptr;  // a default-phrase file written by hand
  } cases[] = {
      {"duplicate keys", [](Foreign& f) { f.content.words = {"A", "A"}; }, "DB.WL holds the key \"A\" more than once"},
      {"unsorted file",
       [](Foreign& f) {
         f.content.words = {"B", "A"};
         // With sorting on, the writer would put A before B and there would be nothing to report.
         f.options.sort = false;
       },
       "DB.WL is not sorted (record 2 sorts before record 1)"},
      {"shared lines",
       [](Foreign& f) {
         f.content.phrases[1] = {{"A", {1, 2}}, {"B", {2, 2}}};
         f.content.words = {"A", "B"};
       },
       "topics overlap or share lines (lines 2 to 3)"},
      {"outside the topic base",
       [](Foreign& f) {
         f.content.phrases[1] = {{"A", {3, 5}}};
         f.content.words = {"A"};
       },
       "a topic (lines 3 to 7) lies outside the 3 lines of"},
      {"lower case", [](Foreign& f) { f.content.phrases[1] = {{"Ab", {1, 1}}}; }, "DB.AX1 holds \"Ab\", which a source gives as \"AB\""},
      {"phrase in the wrong index", [](Foreign& f) { f.content.phrases[1] = {{"A B", {1, 1}}}; }, "DB.AX1 holds the 2-word phrase"},
      {"phrase word missing from the vocabulary", [](Foreign& f) { f.content.phrases[1] = {{"A", {1, 1}}}; },
       "the phrase word \"A\" is missing from"},
      {"synonym with a space", [](Foreign& f) { f.content.synonyms = {{"LOG IN", "LOGIN"}}; }, "holds spaces"},
      {"default phrase file in another form",
       [](Foreign& f) {
         f.content.phrases[1] = {{"A", {1, 1}}};
         f.content.words = {"A"};
       },
       "DB.MK\n", "A,B\r\n"},
  };
  for (const auto& c : cases) {
    Foreign f;
    f.content.lines = {"one", "two", "three"};
    // Each case starts from the same three lines and changes what it needs before anything is
    // written.
    c.make(f);
    EXPECT_EQ(zem::write_database(f.dir / "DB", f.content, f.options), "");
    // This has to come after write_database, so that the handwritten file is the one the dump
    // reads.
    if (c.mk) f.dir.write("DB.MK", c.mk);
    const auto d = dump(read_database_files((f.dir / "DB").string()));
    const auto notes = joined(d.notes);
    EXPECT_NE(notes.find(c.note), std::string::npos) << c.what << ":\n" << notes;
    // What it printed still builds.
    EXPECT_EQ(notes.find("does not build"), std::string::npos) << c.what << ":\n" << notes;
  }
}

TEST(ZemcDump, PartialRecordsAndMissingFiles) {
  Foreign f;
  f.content.lines = {"one"};
  f.content.phrases[1] = {{"A", {1, 1}}};
  f.content.words = {"A"};
  ASSERT_EQ(zem::write_database(f.dir / "DB", f.content), "");
  // One 78-byte line plus 4 bytes makes 82, so a remainder of 4 is left after the whole record.
  // The dump reports it and still prints "tail" as a line of its source.
  f.dir.write("DB.ADB", f.dir.read("DB.ADB") + "tail");
  // The base has no synonyms, yet the missing file must be reported: an absent file and an empty
  // one are different states.
  std::filesystem::remove(f.dir / "DB.RL");
  const auto d = dump(read_database_files((f.dir / "DB").string()));
  const auto notes = joined(d.notes);
  EXPECT_NE(notes.find("DB.ADB ends in a partial record of 4 bytes"), std::string::npos) << notes;
  EXPECT_NE(notes.find("DB.RL is missing"), std::string::npos) << notes;
  EXPECT_NE(d.source.find("\ntail\n"), std::string::npos) << d.source;
}

}  // namespace
}  // namespace zemc
