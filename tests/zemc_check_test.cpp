// The checker: each kind of finding from a small database that has just
// that fault, and none from a sound one.
#include <gtest/gtest.h>

#include <functional>
#include <span>

#include "core/crc32.h"
#include "inspect/checker.h"
#include "query/db_writer.h"
#include "query/manifest.h"
#include "query/text_index.h"
#include "temp_dir.h"
#include "ftx_bytes.h"
#include "zemc_source.h"

namespace zemc {
namespace {

using zem::testing::lexicon_at;
using zem::testing::TempDir;

// A sound little database; each case spoils one thing.
struct Fixture {
  TempDir dir;
  zem::DatabaseContent content;
  zem::WriteOptions options;

  // All of this agrees: the links lead to phrase B or name a program or image, the topics lie
  // within the two lines, each phrase word is in the vocabulary, and BEE is replaced by a word
  // that is. The cases that expect exactly one finding depend on it.
  Fixture() {
    content.lines = {"see |b|, |date.bat| and |logo.SCR|", "b text"};
    content.phrases[1] = {{"A", {1, 1}}, {"B", {2, 1}}};
    content.phrases[2] = {{"A B", {1, 2}}};
    content.words = {"A", "B"};
    content.synonyms = {{"BEE", "B"}};
    content.defphrase = "A";
  }

  // Writes the content as it stands, then checks the files read back from disk, so a case must
  // spoil the content before the call. write_database returns "" on success. ASSERT cannot be used
  // here, because it returns no value and this function must return a vector.
  std::vector<std::string> check_it() {
    EXPECT_EQ(zem::write_database(dir / "DB", content, options), "");
    return check(read_database_files((dir / "DB").string()));
  }
};

std::string joined(const std::vector<std::string>& findings) {
  std::string s;
  for (const auto& f : findings) s += f + "\n";
  return s;
}

// The cases below rest on this: only if the unspoiled content gives no finding can a case's one
// finding be put down to what it spoiled.
TEST(ZemcCheck, SoundDatabaseHasNoFindings) {
  Fixture f;
  EXPECT_EQ(joined(f.check_it()), "");
}

TEST(ZemcCheck, NamesThatShareAStemAreWordsOfTheirOwn) {
  Fixture f;
  f.content.words = {"A", "B", "GETTEXT", "GETTEXTIZE"};
  // Both names are whole phrases, which keeps them from being reported as two forms of one word,
  // even though GETTEXT also stands in a longer phrase.
  f.content.phrases[1] = {{"A", {1, 1}}, {"B", {2, 1}}, {"GETTEXT", {1, 1}}, {"GETTEXTIZE", {2, 1}}};
  f.content.phrases[2] = {{"A B", {1, 2}}, {"A GETTEXT", {1, 1}}};
  EXPECT_EQ(joined(f.check_it()), "");
}

TEST(ZemcCheck, EachFaultIsFound) {
  // Records and lines count from 1, and a topic's last line is first + count - 1: {2, 5} reads "2
  // to 6" and {0, 1} reads "0 to 0". "A  B" has 3 words because the empty piece between its two
  // spaces counts as one. Case matters: the replacement "b" and the default "a" are not found,
  // though "B" and "A" are there.
  const struct {
    const char* what;
    std::function<void(Fixture&)> spoil;
    std::string finding;  // the tail of the one line expected, after the directory
  } cases[] = {
      {"out of order",
       [](Fixture& f) {
         f.content.words = {"A", "B", "D", "C"};
         // With sorting left on, the writer would put C before D and there would be nothing to
         // find.
         f.options.sort = false;
       },
       "DB.WL: record 4: the search cannot find the key \"C\" (the file is out of order)"},
      {"duplicate keys", [](Fixture& f) { f.content.words = {"A", "A", "B"}; },
       "DB.WL: records 1 and 2 have the same key \"A\""},
      {"duplicate synonyms", [](Fixture& f) { f.content.synonyms = {{"BEE", "B"}, {"BEE", "A"}}; },
       "DB.RL: records 1 and 2 have the same key \"BEE\""},
      {"topic outside the topic base", [](Fixture& f) { f.content.phrases[1][1].topic = {2, 5}; },
       "DB.AX1: record 2: the phrase \"B\" leads to lines 2 to 6, outside the 2 lines of"},
      {"topic before the first line", [](Fixture& f) { f.content.phrases[1][1].topic = {0, 1}; },
       "DB.AX1: record 2: the phrase \"B\" leads to lines 0 to 0, outside the 2 lines of"},
      {"word missing from the vocabulary", [](Fixture& f) { f.content.phrases[2] = {{"A ZED", {1, 1}}}; },
       "DB.AX2: record 1: the phrase \"A ZED\" has the word \"ZED\", which is not in"},
      {"phrase in the wrong index", [](Fixture& f) { f.content.phrases[2] = {{"A  B", {1, 1}}}; },
       "DB.AX2: record 1: the phrase \"A  B\" has 3 words, but stands in the two-word index"},
      {"replacement not in the vocabulary", [](Fixture& f) { f.content.synonyms = {{"BEE", "BUZZ"}}; },
       "DB.RL: record 1: \"BEE\" is replaced by \"BUZZ\", which is not in"},
      {"replacement in lower case", [](Fixture& f) { f.content.synonyms = {{"BEE", "b"}}; },
       "DB.RL: record 1: \"BEE\" is replaced by \"b\", which is not in"},
      {"two forms of one word",
       [](Fixture& f) {
         // PRINTER stands only inside a longer phrase and PRINTERS only in the vocabulary, so
         // neither is a whole phrase and the two count as forms of one word.
         f.content.words = {"A", "B", "PRINTER", "PRINTERS"};
         f.content.phrases[2] = {{"A B", {1, 2}}, {"A PRINTER", {1, 1}}};
       },
       "DB.WL: the phrase word \"PRINTER\" and \"PRINTERS\" are forms of one word"},
      {"a name beside a form that longer phrases hold",  // only names all whole phrases are words of their own
       [](Fixture& f) {
         f.content.words = {"A", "B", "PRINTER", "PRINTERS"};
         f.content.phrases[1] = {{"A", {1, 1}}, {"B", {2, 1}}, {"PRINTERS", {2, 1}}};
         f.content.phrases[2] = {{"A B", {1, 2}}, {"A PRINTER", {1, 1}}};
       },
       "DB.WL: the phrase word \"PRINTER\" and \"PRINTERS\" are forms of one word"},
      {"link to nowhere", [](Fixture& f) { f.content.lines[1] = "go |nowhere|"; },
       "DB.ADB: line 2 column 5: the link \"NOWHERE\" is in no phrase index"},
      {"link with a trailing space", [](Fixture& f) { f.content.lines[1] = "go |b |"; },
       "DB.ADB: line 2 column 5: the link \"B \" is in no phrase index"},
      {"unterminated bar", [](Fixture& f) { f.content.lines[1] = "|a| b | c"; },
       "DB.ADB: line 2 column 7: a bar that closes no link (shown as a plain bar)"},
      {"phrase that leads to no topic", [](Fixture& f) { f.content.phrases[1][1].topic = {0, 0}; },
       "DB.AX1: record 2: the phrase \"B\" leads to line 0 and no lines: it opens an empty window"},
      {"program link written for a shell", [](Fixture& f) { f.content.lines[1] = "|date.bat >$HOME/x|"; },
       "DB.ADB: line 2 column 2: the program link \"DATE.BAT >$HOME/X\" holds the shell character \">\""},
      {"program outside the base", [](Fixture& f) { f.content.lines[1] = "|\\bin\\x.exe|"; },
       "DB.ADB: line 2 column 2: the program link \"\\BIN\\X.EXE\" names a program outside the help base's"},
      {"default phrase not found", [](Fixture& f) { f.content.defphrase = "a"; },
       "DB.MK: the default phrase \"a\" is in no phrase index"},
      {"default phrase file without a phrase", [](Fixture& f) { f.content.defphrase = ""; },
       "DB.MK: holds no phrase, so there is no default topic"},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, so none sees what another spoiled. Exactly one finding is then
    // required, which also shows that a fault does not bring others with it.
    Fixture f;
    c.spoil(f);
    const auto findings = f.check_it();
    ASSERT_EQ(findings.size(), 1u) << c.what << ":\n" << joined(findings);
    const auto& got = findings[0];
    EXPECT_NE(got.find(c.finding), std::string::npos) << c.what << ":\n" << got;
  }
}

TEST(ZemcCheck, FileShapes) {
  const struct {
    const char* what;
    // These cases spoil the files after they are written, so check_it, which writes and checks in
    // one go, cannot serve. For the partial record, two words of 46 bytes are 92; 23 more make
    // 115, two whole records and a half.
    std::function<void(TempDir&)> spoil;
    std::string finding;
  } cases[] = {
      {"partial record",
       [](TempDir& d) { d.write("DB.WL", d.read("DB.WL") + std::string(23, ' ')); },
       "DB.WL: 115 bytes is not a whole number of 46-byte records (zem counts 2)"},
      {"missing file", [](TempDir& d) { std::filesystem::remove(d / "DB.RL"); }, "DB.RL: missing (zem will not start)"},
      // Its consequences (every word unknown) are not told one by one.
      {"missing vocabulary", [](TempDir& d) { std::filesystem::remove(d / "DB.WL"); }, "DB.WL: missing (zem will not start)"},
      {"missing phrase index", [](TempDir& d) { std::filesystem::remove(d / "DB.AX1"); }, "DB.AX1: missing (zem will not start)"},
      {"unreadable phrase index",
       [](TempDir& d) {
         // A directory of the same name exists but cannot be read as a file, whatever the user's
         // permissions. The file must go first, as create_directory does not replace one.
         std::filesystem::remove(d / "DB.AX2");
         std::filesystem::create_directory(d / "DB.AX2");
       },
       "DB.AX2: a directory (zem will not start)"},
      {"unreadable default phrase file",
       [](TempDir& d) {
         std::filesystem::remove(d / "DB.MK");
         std::filesystem::create_directory(d / "DB.MK");
       },
       "DB.MK: cannot be read (a directory): zem starts without a default phrase"},
      {"too many records",
       [](TempDir& d) {
         // Written as a database of its own, from which only the synonym file is taken, so the
         // other files of DB stay sound. The keys W0 to W32767 all differ and B is in DB's
         // vocabulary, which leaves the count as the only fault.
         zem::DatabaseContent big;
         for (int i = 0; i < 32768; ++i) big.synonyms.push_back({"W" + std::to_string(i), "B"});
         // A failed ASSERT leaves only the lambda, not the test: DB.RL would stay unspoiled, and
         // the count of findings would then fail too.
         ASSERT_EQ(zem::write_database(d / "BIG", big), "");
         d.write("DB.RL", d.read("BIG.RL"));
       },
       "DB.RL: 32,768 records, more than the 32,767 zem can count (zem will not start)"},
  };
  for (const auto& c : cases) {
    Fixture f;
    ASSERT_EQ(zem::write_database(f.dir / "DB", f.content), "");
    c.spoil(f.dir);
    const auto findings = check(read_database_files((f.dir / "DB").string()));
    ASSERT_EQ(findings.size(), 1u) << c.what << ":\n" << joined(findings);
    EXPECT_NE(findings[0].find(c.finding), std::string::npos) << c.what << ":\n" << findings[0];
  }
}

// The manifest a build writes last: each file it lists must still have
// the size and CRC-32 it gives.
std::uint32_t crc_of(std::string_view bytes) {
  return zemc::crc32(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// Takes sizes and sums from the files as they are on disk, so it must run after the database is
// written and before anything is spoiled. No text index is listed, because the fixture sets none.
std::string manifest_of(const TempDir& d) {
  zem::Manifest m;
  for (const char* ext : {".AX1", ".AX2", ".AX3", ".AX4", ".WL", ".RL", ".ADB", ".MK"}) {
    const std::string bytes = d.read("DB" + std::string(ext));
    m.entries.push_back({ext, bytes.size(), crc_of(bytes)});
  }
  return zem::manifest_text(m);
}

TEST(ZemcCheck, FilesAgainstTheManifest) {
  const struct {
    const char* what;
    std::function<void(TempDir&)> spoil;
    std::string finding;  // empty: none
  } cases[] = {
      {"as built", [](TempDir&) {}, ""},
      {"no manifest", [](TempDir& d) { std::filesystem::remove(d / "DB.SUM"); }, ""},
      {"same size, other bytes",
       [](TempDir& d) {
         // The last byte of the second 78-byte line is filler, so a Z there changes neither the
         // size nor a link; only the CRC-32 can show it.
         std::string adb = d.read("DB.ADB");
         adb[adb.size() - 1] = 'Z';
         d.write("DB.ADB", adb);
       },
       "DB.ADB: 156 bytes, CRC-32 "},
      {"another size",
       [](TempDir& d) { d.write("DB.WL", d.read("DB.WL") + d.read("DB.WL").substr(46)); },
       "DB.SUM says 92 bytes, CRC-32 "},
      {"not a manifest", [](TempDir& d) { d.write("DB.SUM", "hello\n"); },
       "DB.SUM: not a manifest of zemc (zem will not start)"},
  };
  for (const auto& c : cases) {
    Fixture f;
    ASSERT_EQ(zem::write_database(f.dir / "DB", f.content), "");
    f.dir.write("DB.SUM", manifest_of(f.dir));
    c.spoil(f.dir);
    const auto findings = check(read_database_files((f.dir / "DB").string()));
    if (c.finding.empty()) {
      EXPECT_EQ(joined(findings), "") << c.what;
      continue;
    }
    ASSERT_FALSE(findings.empty()) << c.what;
    // Looks at the last finding, not the only one: in the "another size" case the second record is
    // appended again, 92 + 46 = 138 bytes, so two records now have the same key as well.
    EXPECT_NE(findings.back().find(c.finding), std::string::npos) << c.what << ":\n" << joined(findings);
  }
}

// The text index: a sound one has no findings; a damaged one is named with
// what is wrong, and what zem does about it.
TEST(ZemcCheck, TextIndex) {
  Fixture sound;
  const auto built = zemc::testing::build_text("@topic a\nAlpha text\n@topic b\nBeta text\n");
  ASSERT_TRUE(built.errors.empty());
  // The content comes from the compiler because it also makes the text index, which must agree
  // with the phrases, vocabulary and synonyms beside it.
  sound.content = built.compiled.content;
  EXPECT_EQ(joined(sound.check_it()), "");

  const std::string index = *built.compiled.content.textindex;
  struct Case {
    const char* name;
    std::function<void(std::string&)> spoil;
    const char* finding;
  };
  // The offsets follow the layout: a header, one entry for each of the two topics, then the terms.
  // The second topic's entry starts one topic size after the header, and the 50 written there puts
  // it past a base of two lines.
  const Case cases[] = {
      {"cut short", [](std::string& b) { b.resize(b.size() - 1); }, "DB.FTX: is cut short"},
      {"not an index", [](std::string& b) { b[3] = '?'; }, "DB.FTX: is not a text index"},
      {"terms out of order", [](std::string& b) {
         // The first two terms' string references swapped.
         const std::size_t terms = zem::kFtxHeaderSize + 2 * zem::kFtxTopicSize;
         std::swap_ranges(b.begin() + terms, b.begin() + terms + 4, b.begin() + terms + zem::kFtxTermSize);
       }, "is out of order"},
      {"topic past the base", [](std::string& b) { b[zem::kFtxHeaderSize + zem::kFtxTopicSize] = 50; },
       "topic 2 lies past the end of"},
      {"lexicon out of order", [](std::string& b) {
         // The first two words' string references swapped.
         const std::size_t words = lexicon_at(b) + zem::kLexHeaderSize;
         std::swap_ranges(b.data() + words, b.data() + words + 4, b.data() + words + zem::kLexWordSize);
       }, "DB.FTX: its word list's word 2 (A) is out of order"},
      {"lexicon of other phrases", [](std::string& b) { b[lexicon_at(b) + zem::kLexHeaderSize + 4] += 1; },
       "DB.FTX: its word list is not that of the phrases, vocabulary and synonyms of"},
      {"lexicon cut short", [](std::string& b) { b[lexicon_at(b) + 12] ^= 0x40; },
       "DB.FTX: has a word list whose tables do not fill it"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.content = built.compiled.content;
    // f.content is a copy, so the built index stays whole for the next case. The check below asks
    // only that the expected finding is among those reported.
    c.spoil(*f.content.textindex);
    const std::string found = joined(f.check_it());
    EXPECT_NE(found.find(c.finding), std::string::npos) << c.name << ":\n" << found;
  }
}

TEST(ZemcCheck, CrcOfAFileReadInPieces) {
  EXPECT_EQ(crc_of("123456789"), 0xCBF43926u);  // the check value of this CRC-32
  const auto digits = reinterpret_cast<const std::uint8_t*>("123456789");
  // The sum of "1234" is the start value for "56789", and the result must equal the sum of all
  // nine digits at once. Summing a file piece by piece depends on this.
  EXPECT_EQ(zemc::crc32(std::span(digits + 4, 5), zemc::crc32(std::span(digits, 4))), 0xCBF43926u);

  // A topic base larger than one piece of a pass: checked whole, and a
  // byte changed past the first piece is found.
  Fixture f;
  const std::size_t lines = FileBytes::kPassPiece / zem::kLineRecLength + 1000;
  // Starting at the present size keeps the first two lines, so the fixture's links and topics stay
  // valid. The added lines hold no bars and so no links.
  for (std::size_t n = f.content.lines.size(); n < lines; ++n) f.content.lines.push_back("line " + std::to_string(n));
  ASSERT_EQ(zem::write_database(f.dir / "DB", f.content), "");
  f.dir.write("DB.SUM", manifest_of(f.dir));
  EXPECT_EQ(joined(check(read_database_files((f.dir / "DB").string()))), "");
  std::string adb = f.dir.read("DB.ADB");
  // Flipping a bit always changes the byte, and this one lies just inside the second piece: a sum
  // over the first piece alone would still match the manifest.
  adb[FileBytes::kPassPiece + 3] ^= 1;
  f.dir.write("DB.ADB", adb);
  const auto findings = joined(check(read_database_files((f.dir / "DB").string())));
  // "8,466," begins the file's size in bytes, which follows from kPassPiece and kLineRecLength;
  // changing either may change this text too.
  EXPECT_NE(findings.find("DB.ADB: 8,466,"), std::string::npos) << findings;
}

TEST(ZemcCheck, ManyFindingsOfOneKindAreCounted) {
  Fixture f;
  f.content.lines.clear();
  for (int i = 0; i < 25; ++i) f.content.lines.push_back("|x" + std::to_string(i) + "|");
  f.content.phrases[1] = {{"A", {1, 1}}, {"B", {2, 1}}};
  const auto findings = f.check_it();
  // The 25 dead links give 10 lines of their own and one that counts the other 15, so 11 in all.
  ASSERT_EQ(findings.size(), 11u) << joined(findings);
  EXPECT_EQ(findings.back(), "... and 15 more: links that lead nowhere");
}

}  // namespace
}  // namespace zemc
