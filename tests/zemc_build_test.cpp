// The help compiler: how a source becomes database content, and every error
// a source can hold, each with the place it names.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "core/output.h"
#include "temp_dir.h"
#include "zemc_source.h"

namespace zemc {
namespace {

using testing::build_sources;
using testing::build_text;
using testing::Sources;

// Feeds small help sources, held as strings, through parsing and compiling, then compares the
// content, errors and warnings that come back; only the last two tests install a base on disk. A
// single text goes in as main.zh, while a set of named files stands in for a directory tree, so
// includes can be followed without real files. Sources are UTF-8, the compiled lines are code page
// 437 bytes, and phrases and words come out in upper case. Positions are file:line:column, counted
// from 1. The install tests parse and compile in separate calls because they act inside the
// callback that compile runs before the text index exists.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ZemcBuild, LaysOutTopicsInSourceOrder) {
  const auto b = build_text(
      "@# a comment\n"
      "@topic copy  File\n"
      "@phrase Copy files\n"
      "line one\n"
      "\n"
      "line three   \n"
      "\n"
      "\n"
      "@topic empty\n"
      "@topic print\n"
      "@@ starts with an at sign\n"
      "caf\xC3\xA9 \xE2\x94\x82 \xE2\x99\xAA\n"  // é, the box line and the note are CP437 codes
      "@phrase print a file\n");
  ASSERT_TRUE(b.errors.empty()) << b.errors.front();
  const auto& c = b.compiled.content;
  // Five lines are the three of the first topic, its inner blank line included, and the two of the
  // last; the topic named empty adds none.
  ASSERT_EQ(c.lines.size(), 5u);  // blank lines at a topic's end only separate it from the next
  EXPECT_EQ(c.lines[0], "line one");
  EXPECT_EQ(c.lines[2], "line three");  // the writer fills each record with spaces
  EXPECT_EQ(c.lines[3], "@ starts with an at sign");
  // The 13 UTF-8 bytes up to the note become 8, one for each character. The note's code is 0x0D,
  // which is also a carriage return, so this byte must stay inside the line and not end it.
  EXPECT_EQ(c.lines[4].substr(0, 8), "caf\x82 \xB3 \x0D");

  using P = std::vector<std::pair<std::string, std::pair<int, int>>>;
  // The phrase lists are indexed by word count, so phrases(2) gives the two-word phrases. Each
  // entry is reduced to its phrase, first line and line count, which lets a whole list be compared
  // at once.
  auto phrases = [&](int n) {
    P out;
    for (const auto& e : c.phrases[static_cast<std::size_t>(n)])
      out.push_back({e.phrase, {e.topic.first_line, e.topic.line_count}});
    return out;
  };
  // First lines count from 1 over all topics together. The topic with no lines gets {4, 0}: it
  // starts where the next line would go, so it shares its first line with the topic after it, and
  // only the count tells them apart.
  EXPECT_EQ(phrases(1), (P{{"EMPTY", {4, 0}}, {"PRINT", {4, 2}}}));
  EXPECT_EQ(phrases(2), (P{{"COPY FILE", {1, 3}}, {"COPY FILES", {1, 3}}}));
  EXPECT_EQ(phrases(3), (P{{"PRINT A FILE", {4, 2}}}));
  EXPECT_TRUE(c.phrases[4].empty());
  // Words stand in order of first appearance and once each: FILE comes from both "copy file" and
  // "print a file" but keeps its first place.
  EXPECT_EQ(c.words, (std::vector<std::string>{"COPY", "FILE", "FILES", "EMPTY", "PRINT", "A"}));
  EXPECT_FALSE(c.defphrase);
}

TEST(ZemcBuild, EndKeepsBlankLinesAndIncludesFollowTheirDirectory) {
  Sources s;
  s.files["main.zh"] =
      "@default Main   topic\n"
      "@synonym Colour color\n"
      "@word Extra words extra\n"
      "@include sub/part.zh\n";
  // The path in this file's own include is taken from sub/, where the file lies, so more.zh means
  // sub/more.zh and not a file beside main.zh.
  s.files["sub/part.zh"] =
      "@topic main topic\n"
      "color\n"
      "\n"
      "@end\n"
      "@include more.zh\n";
  s.files["sub/more.zh"] = "@topic color\n@phrase Color\n";  // the same phrase twice for one topic is one
  const auto b = build_sources(s);
  ASSERT_TRUE(b.errors.empty()) << b.errors.front();
  const auto& c = b.compiled.content;
  // The two lines are "color" and the blank one after it. Without @end that blank line would count
  // as mere separation before the next topic and be dropped.
  EXPECT_EQ(c.lines.size(), 2u);
  EXPECT_EQ(c.defphrase, "MAIN TOPIC");
  EXPECT_EQ(c.synonyms, (std::vector<std::pair<std::string, std::string>>{{"COLOUR", "COLOR"}}));
  // COLOUR is missing because a synonym's left side does not enter the vocabulary, and EXTRA
  // appears once although @word gives it twice in different case.
  EXPECT_EQ(c.words, (std::vector<std::string>{"MAIN", "TOPIC", "COLOR", "EXTRA", "WORDS"}));
  // The synonym's replacement is a known word thanks to the topic color in sub/more.zh; a
  // replacement found nowhere would bring a warning.
  EXPECT_TRUE(b.warnings.empty()) << b.warnings.front();
}

TEST(ZemcBuild, ErrorsNameFileLineAndColumn) {
  // Exactly the widest line allowed, so the single y added in the first case is column 79, the
  // column the error must name.
  const std::string wide = std::string(78, 'x');
  const struct {
    const char* what;
    std::string source;
    // Columns count characters, not bytes: in "@phrase café €" the euro sign is character 14 but
    // byte 15, because é takes two bytes. For a phrase with too many words the column is that of
    // the first word over the limit, 27 for "five".
    std::string where;   // file:line:column
    std::string reason;  // part of the message
  } cases[] = {
      {"line of 79 columns", "@topic a\n" + wide + "y\n", "main.zh:2:79", "79 columns wide"},
      {"78 columns of CP437 from longer UTF-8", "@topic a\n" + repeat("\xE2\x94\x80", 78) + "\xC3\xA9\n", "main.zh:2:79",
       "at most 78"},
      {"no CP437 form", "@topic a\nprice: 5 \xE2\x82\xAC\n", "main.zh:2:10", "U+20AC"},
      {"tab in a text line", "@topic a\nkey\tvalue\n", "main.zh:2:4", "tab"},
      {"invalid UTF-8", "@topic a\nab\xFF\n", "main.zh:2:3", "invalid UTF-8"},
      {"overlong slash", "@topic a\nab\xC0\xAF\n", "main.zh:2:3", "invalid UTF-8 (byte 0xC0)"},
      {"surrogate", "@topic a\nab\xED\xA0\x80\n", "main.zh:2:3", "invalid UTF-8 (byte 0xED)"},
      {"no CP437 form in a phrase", "@topic a\n@phrase caf\xC3\xA9 \xE2\x82\xAC\n", "main.zh:2:14", "U+20AC"},
      {"five words", "@topic one two three four five\n", "main.zh:1:27", "at most 4 words"},
      {"phrase of 41 bytes", "@topic a\n@phrase " + std::string(20, 'a') + " " + std::string(20, 'b') + "\n",
       "main.zh:2:9", "41 bytes"},
      {"synonym word of 21 bytes", "@synonym " + std::string(21, 'w') + " r\n", "main.zh:1:10", "at most 20"},
      {"synonym replacement of 21 bytes", "@synonym w  " + std::string(21, 'r') + "\n", "main.zh:1:13", "at most 20"},
      {"word of 41 bytes", "@word ok " + std::string(41, 'w') + "\n", "main.zh:1:10", "at most 40"},
      {"one phrase, two topics", "@topic a\n@phrase Copy File\n@topic b\n@phrase copy  file\n", "main.zh:4:9",
       "already leads to the topic at main.zh:1"},
      {"two defaults", "@default a\n@default b\n", "main.zh:2:1", "second default"},
      {"quote in the default", "@default say \"hi\"\n", "main.zh:1:14", "double quote"},
      {"synonym of one word", "@synonym lonely\n", "main.zh:1:1", "a word and its replacement"},
      {"conflicting synonyms", "@synonym a b\n@synonym A c\n", "main.zh:2:10", "already given at main.zh:1"},
      {"text before any topic", "hello\n", "main.zh:1:1", "outside a topic"},
      {"text after @end", "@topic a\n@end\nhello\n", "main.zh:3:1", "outside a topic"},
      {"phrase outside a topic", "@phrase a\n", "main.zh:1:1", "outside a topic"},
      {"unknown directive", "@topic a\n@home is where\n", "main.zh:2:1", "unknown directive @home"},
      {"empty phrase", "@topic a\n@phrase\n", "main.zh:2:1", "@phrase needs"},
      {"missing include", "@include nothere.zh\n", "main.zh:1:1", "cannot read nothere.zh"},
  };
  for (const auto& c : cases) {
    const auto b = build_text(c.source);
    ASSERT_FALSE(b.errors.empty()) << c.what;
    // The 9 is the length of ": error: ", so the comparison covers the whole position and the
    // severity and leaves the wording to the next check. Only the first error is looked at; a case
    // may cause others after it.
    EXPECT_EQ(b.errors.front().substr(0, c.where.size() + 9), c.where + ": error: ") << c.what << ": " << b.errors.front();
    EXPECT_NE(b.errors.front().find(c.reason), std::string::npos) << c.what << ": " << b.errors.front();
  }
}

TEST(ZemcBuild, IncludeLoopIsAnErrorAtTheIncludeThatCloses) {
  Sources s;
  s.files["main.zh"] = "@include a.zh\n";
  s.files["a.zh"] = "@topic a\n\n@include b.zh\n";
  // The loop is spelled ./a.zh here, so it is found only if both spellings are brought to one path
  // before they are compared; the message shows the plain form.
  s.files["b.zh"] = "@# b\n@include ./a.zh\n";
  const auto b = build_sources(s);
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_EQ(b.errors[0], "b.zh:2:1: error: include loop: a.zh is already being read");

  // The shortest loop: the file being read is already open when it names itself, so one error must
  // come and no second read.
  Sources self{{{"main.zh", "@include main.zh\n"}}};
  EXPECT_EQ(build_sources(self).errors.size(), 1u);
}

// Each file includes the next one twice: the reads double at every level.
// Sixteen levels would be 131,071 reads; the build stops at 10,000 with
// one error at the include that went over.
TEST(ZemcBuild, IncludesThatFanOutStopAtTheReadLimits) {
  Sources s;
  s.files["main.zh"] = "@include f0.zh\n";
  for (int n = 0; n < 16; ++n) {
    const std::string next = "f" + std::to_string(n + 1) + ".zh";
    // File fn is read 2^n times, so a limit on nesting depth alone would not hold this back: the
    // depth is just 17 includes, but f16.zh alone would be read 65,536 times.
    s.files["f" + std::to_string(n) + ".zh"] = "@include " + next + "\n@include " + next + "\n";
  }
  s.files["f16.zh"] = "@word w\n";
  auto b = build_sources(s);
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_NE(b.errors[0].find(": error: the sources read more than 10,000 files"), std::string::npos) << b.errors[0];
  EXPECT_TRUE(b.parsed.stopped);

  // The bytes read count the same way: a 700-byte file read twice is over 1 KiB.
  Sources twice{{{"main.zh", "@include big.zh\n@include big.zh\n"}, {"big.zh", "@# " + std::string(697, 'x')}}};
  const std::vector<std::string> first = {"main.zh"};
  const auto parsed = parse_sources(first, twice.reader(), ReadLimits{.files = 100, .bytes = 1024});
  ASSERT_EQ(parsed.errors.size(), 1u);
  EXPECT_EQ(format_diagnostic(parsed.errors[0], "error", parsed.source.files),
            "main.zh:2:1: error: the sources come to more than 1,024 bytes (do files include the same files again and again?)");
}

TEST(ZemcBuild, RecordLimitsPointAtTheFirstItemTooMany) {
  // 32,768 distinct words: the last one is one too many for the vocabulary.
  std::string words;
  for (int i = 0; i < 32768; ++i) words += "@word W" + std::to_string(i) + "\n";
  auto b = build_text(words);
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_EQ(b.errors[0], "main.zh:32768:7: error: the vocabulary would hold more than 32,767 records");

  std::string phrases = "@topic t\n";
  for (int i = 0; i < 32768; ++i) phrases += "@phrase A" + std::to_string(i / 200) + " B" + std::to_string(i % 200) + "\n";
  b = build_text(phrases);
  ASSERT_FALSE(b.errors.empty());
  EXPECT_EQ(b.errors[0], "main.zh:32769:9: error: the 2-word phrase index would hold more than 32,767 records");

  std::string synonyms;
  for (int i = 0; i < 32768; ++i) synonyms += "@synonym S" + std::to_string(i) + " X\n";
  b = build_text(synonyms);
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_EQ(b.errors[0], "main.zh:32768:10: error: the synonym list would hold more than 32,767 records");

  // The topic base is not counted, but a topic's line count is 16 bits.
  b = build_text("@topic long\n" + repeat("x\n", 32768));
  ASSERT_EQ(b.errors.size(), 1u);
  EXPECT_EQ(b.errors[0], "main.zh:32769:1: error: a topic holds at most 32,767 lines; this one has 32,768");
  // Together the topics hold 60,000 lines, more than one topic may, yet each is within its limit.
  // The second must start at 30,001, which shows that the first line number is not held to the
  // same range as the line count.
  b = build_text("@topic a\n" + repeat("x\n", 30000) + "@topic b\n" + repeat("y\n", 30000));
  EXPECT_TRUE(b.errors.empty());
  EXPECT_EQ(b.compiled.content.phrases[1][1].topic.first_line, 30001);
}

TEST(ZemcBuild, WarnsOfWhatNoQuestionOrLinkReaches) {
  const struct {
    const char* what;
    std::string source;
    // Columns refer to the source line, not the compiled one: in "@@ |a| b | c" the stray bar is
    // column 10 although the doubled at sign becomes one. For a link the column is that of the
    // first character after its opening bar, 6 in "see |b|".
    std::string warning;  // empty: none expected
  } cases[] = {
      {"dead link", "@topic a\nsee |b|\n", "main.zh:2:6: warning: link target \"B\" is no phrase"},
      {"link with extra spaces", "@topic a b\nsee | a   b|\n", "main.zh:2:6: warning: link target \" A B\""},
      {"link found", "@topic a b\nsee |a   B| and |A b|\n", ""},
      {"program and image links", "@topic a\n|date.bat| |logo.scr| |x.EXE|\n", ""},
      {"stray bar", "@topic a\n@@ |a| b | c\n", "main.zh:2:10: warning: a bar that closes no link"},
      {"replacement unknown", "@topic a\n@synonym b zzz\n", "main.zh:2:12: warning: the replacement \"ZZZ\""},
      {"default with no topic", "@default nothing\n", "main.zh:1:10: warning: the default phrase \"NOTHING\""},
      {"word no question holds", "@topic u.s.a.\n", "main.zh:1:8: warning: no question can hold the word \"U.S.A.\""},
      {"synonym no question holds", "@topic b\n@synonym 'twas b\n", "main.zh:2:10: warning: no question can hold the word \"'TWAS\""},
      {"word with inner periods", "@topic u.s.a\n", ""},
  };
  // Runs of spaces in a link shrink to one, but a leading space is kept, so "| a   b|" becomes " A
  // B" and misses the phrase A B, while "|a   B|" finds it.
  for (const auto& c : cases) {
    const auto b = build_text(c.source);
    ASSERT_TRUE(b.errors.empty()) << c.what << ": " << b.errors.front();
    if (c.warning.empty()) {
      EXPECT_TRUE(b.warnings.empty()) << c.what << ": " << b.warnings.front();
      continue;
    }
    // Exactly one warning, so that a mistake is not reported twice, for instance once as a link
    // and once as a bar.
    ASSERT_EQ(b.warnings.size(), 1u) << c.what;
    EXPECT_EQ(b.warnings[0].substr(0, c.warning.size()), c.warning) << c.what;
  }
}

// The example of the source format's manual page builds without a word of
// complaint.
TEST(ZemcBuild, ManualExampleBuildsCleanly) {
  std::ifstream in(ZEM_SOURCE_DIR "/man/zem-source.5");
  std::string line, example;
  bool in_example = false, in_block = false;
  while (std::getline(in, line)) {
    // Any section heading sets the flag anew, so the heading after EXAMPLE ends the collection.
    if (line.starts_with(".SH")) in_example = line == ".SH EXAMPLE";
    if (!in_example) continue;
    // Only text between .nf and .fi, where roff leaves lines unfilled, is source; prose in the
    // same section is skipped.
    if (line == ".nf" || line == ".fi") {
      in_block = line == ".nf";
      continue;
    }
    if (!in_block) continue;
    // roff writes a plain minus as \- and the source needs the bare character. Each pass removes
    // one backslash, so the loop ends.
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.replace(at, 2, "-");
    example += line + "\n";
  }
  // Guards against an empty or partial example, for instance after the manual's section is
  // renamed, which would otherwise make the checks below say nothing about the manual.
  ASSERT_NE(example.find("@topic copy file"), std::string::npos) << example;
  const auto b = build_text(example);
  EXPECT_TRUE(b.errors.empty()) << b.errors.front();
  EXPECT_TRUE(b.warnings.empty()) << b.warnings.front();
  EXPECT_EQ(b.compiled.content.defphrase, "CONTENTS");
  EXPECT_EQ(b.compiled.content.lines.back().substr(0, 5), "@ the");
}

// The files that need no text index are written while the index is made:
// the content handed over then is whole but for the index, a source with
// errors hands over nothing, and the base installed in two steps is the
// one installed at once, file for file.
TEST(ZemcBuild, TheContentIsHandedOverWholeButForItsIndexWhileTheIndexIsMade) {
  const std::string text = "@topic copy files\nCopy a file to another place.\n|move files|\n"
                           "@topic move files\nMove or rename a file.\n";
  const auto parsed = Sources{{{"main.zh", text}}}.parse();
  ASSERT_TRUE(parsed.errors.empty());
  zem::testing::TempDir dir;
  std::filesystem::create_directory(dir / "two");
  std::filesystem::create_directory(dir / "one");
  std::vector<std::string> lines_handed;
  CompileResult compiled;
  {
    BaseInstall install((dir / "two" / "HELP").string());
    int handed = 0;
    // Starts as a text that is not empty, because an empty string means success: if the callback
    // never ran, the check below would fail instead of passing by accident.
    std::string unwritten = "not handed over";
    compiled = compile(parsed.source, [&](const zem::DatabaseContent& content, const zem::Database& keys) {
      ++handed;
      // The index is absent during the callback and present once compile returns, so the callback
      // must not rely on it; finish gets the completed content and adds what was left out.
      EXPECT_FALSE(content.textindex);
      lines_handed = content.lines;
      unwritten = install.write_all_but_index(content, keys);
    });
    ASSERT_TRUE(compiled.errors.empty());
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(lines_handed, compiled.content.lines);
    ASSERT_TRUE(compiled.content.textindex);
    ASSERT_EQ(unwritten, "");
    ASSERT_EQ(install.finish(compiled.content), "");
  }
  ASSERT_EQ(install_database(compiled.content, compiled.keys, (dir / "one" / "HELP").string()), "");
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "one")) {
    const auto name = entry.path().filename().string();
    SCOPED_TRACE(name);
    ++files;
    EXPECT_EQ(dir.read("one/" + name), dir.read("two/" + name));
  }
  // The loop above walks only the files of the one-step install, so the count is needed to catch a
  // file that exists only in the two-step one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "two"), {}), files);
  // If both installs lacked the text index they would still compare equal, so its presence is
  // checked by name.
  EXPECT_TRUE(std::filesystem::exists(dir / "two" / "HELP.FTX"));

  // Both topics claim the phrase COPY FILES, a conflict that compile reports, and the callback
  // must then not run at all.
  const auto broken = Sources{{{"main.zh", "@topic copy files\none\n@topic copy files\ntwo\n"}}}.parse();
  int handed = 0;
  const auto failed = compile(broken.source, [&](const zem::DatabaseContent&, const zem::Database&) { ++handed; });
  EXPECT_FALSE(failed.errors.empty());
  EXPECT_EQ(handed, 0);
}

volatile sig_atomic_t g_stops = 0;
// A handler may portably write only a volatile sig_atomic_t or a lock-free atomic. The plain
// assignment avoids ++ on a volatile, which C++20 deprecates.
void count_stop(int) { g_stops = g_stops + 1; }

// A run stopped while its base is made (SIGTERM while the text index is
// made) puts nothing in place: the old base stays as it was, and the signal
// is delivered once the install is given up.
TEST(ZemcBuild, ARunStoppedWhileItsBaseIsMadeLeavesTheOldBase) {
  const auto old_source = Sources{{{"main.zh", "@topic copy files\nThe old text.\n"}}}.parse();
  const auto new_source = Sources{{{"main.zh", "@topic move files\nThe new text.\n"}}}.parse();
  zem::testing::TempDir dir;
  const std::string name = (dir / "HELP").string();
  const auto old_base = compile(old_source.source);
  ASSERT_EQ(install_database(old_base.content, old_base.keys, name), "");
  std::map<std::string, std::string> before;
  // Maps file names to contents, so the comparison at the end notices changed bytes, missing files
  // and leftover entries alike.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    before[entry.path().filename().string()] = dir.read(entry.path().filename().string());

  struct sigaction counted {}, old_action {};
  counted.sa_handler = count_stop;
  sigemptyset(&counted.sa_mask);
  // The handler must be in place before the install begins: under the default action, the SIGTERM
  // sent below would end the whole test program once it is delivered.
  ASSERT_EQ(::sigaction(SIGTERM, &counted, &old_action), 0);
  g_stops = 0;
  std::string why;
  {
    BaseInstall install(name);
    std::string unwritten;
    // The signal is sent after the first files are written but before the index is made, the
    // moment at which half a base exists.
    const auto compiled = compile(new_source.source, [&](const zem::DatabaseContent& content, const zem::Database& keys) {
      unwritten = install.write_all_but_index(content, keys);
      ::kill(::getpid(), SIGTERM);
    });
    EXPECT_EQ(unwritten, "");
    // finish must see the waiting signal and refuse, returning the reason, even though compile
    // itself ran to its end.
    why = install.finish(compiled.content);
    EXPECT_EQ(g_stops, 0);  // it waits while the install lives
  }
  // The count rises only after the block closes: destroying the install gives up its files and
  // lets the held signal through, once.
  EXPECT_EQ(g_stops, 1);
  ::sigaction(SIGTERM, &old_action, nullptr);
  EXPECT_NE(why.find("stopped"), std::string::npos) << why;
  std::map<std::string, std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    after[entry.path().filename().string()] = dir.read(entry.path().filename().string());
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace zemc
