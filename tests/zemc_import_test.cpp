// zemc import-man: the transliteration table, description phrases, page
// text and SEE ALSO links as routines; then whole imports, of pages every
// Debian system has and of a made-up manual tree with pages that break in
// the ways real ones do, and zem answering questions on the result.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "inspect/database_files.h"
#include "core/links.h"
#include "import/dpkg_base.h"
#include "import/man_find.h"
#include "import/man_prior.h"
#include "import/man_tasks.h"
#include "import/man_text.h"
#include "import/man_words.h"
#include "platform/cp437.h"
#include "query/database.h"
#include "temp_dir.h"
#include "import/translit.h"
#include "zemc_import_rig.h"

namespace {

using zem::testing::TempDir;
using namespace zemc::testing;

// The expected strings are bytes of code page 437, not UTF-8: "caf\xC3\xA9" must come out as
// "caf\x82", and a bullet as the single byte 0xF9. Characters the page lacks are spelled out in
// ASCII, so a long dash becomes two hyphens and an arrow "->".
TEST(ZemcImport, TransliterationTable) {
  // Some literals are split in two because a hex escape in C++ takes as many hex digits as follow
  // it. Joined up, "\x9C" and "double" would be read as the escape \x9Cd, so a letter from a to f
  // or a digit after an escape starts a new literal.
  const struct {
    const char* utf8;
    const char* cp437;
  } cases[] = {
      {"\xE2\x80\x98quoted\xE2\x80\x99 \xE2\x80\x9C" "double\xE2\x80\x9D", "'quoted' \"double\""},
      {"a\xE2\x80\x94" "b \xE2\x80\x93 c\xE2\x88\x92" "d\xE2\x80\x90" "e", "a--b - c-d-e"},
      {"\xE2\x80\xA2 item \xE2\x80\xA6", "\xF9 item ..."},
      {"caf\xC3\xA9 na\xC3\xAFve \xC5\x81\xC3\xB3" "d\xC5\xBA", "caf\x82 na\x8Bve L\xA2" "dz"},
      {"x \xE2\x86\x92 y \xE2\x87\x92 z", "x -> y => z"},
      {"\xC2\xA9 2024 \xE2\x84\xA2 \xC2\xA7" "3", "(C) 2024 (TM) (S)3"},
      {"box \xE2\x94\x82 line", "box \xB3 line"},
      {"e\xCC\x81t\xC3\xA9", "et\x82"},  // a combining accent leaves its letter
      {"tab\there", "tab\there"},
  };
  for (const auto& c : cases) {
    const auto r = zemc::utf8_to_cp437(c.utf8);
    EXPECT_EQ(r.text, c.cp437) << c.utf8;
    // The text alone could match by accident if a question mark were expected, so the count of
    // unknown characters must be zero as well.
    EXPECT_EQ(r.unknown, 0u) << c.utf8;
  }
  // What neither the code page nor the table knows is shown, and counted.
  const auto han = zemc::utf8_to_cp437("a\xE4\xB8\xAD" "b\xFF" "c");
  // One question mark stands for one character, not one byte: the three bytes E4 B8 AD give a
  // single mark, and 0xFF, which can begin no UTF-8 sequence, gives another. The count of 2
  // follows the same rule.
  EXPECT_EQ(han.text, "a?b?c");
  EXPECT_EQ(han.unknown, 2u);

  // The rest checks the table itself, so an entry added later in the wrong place or with a
  // forbidden replacement fails here. Starting from 0 with a strict comparison catches disorder
  // and duplicates in one test.
  const auto table = zemc::transliterations();
  char32_t last = 0;
  for (const auto& t : table) {
    EXPECT_GT(t.from, last) << "the table is sorted, each character once";
    last = t.from;
    for (char c : t.to) {
      // The cast matters where char is signed: a byte such as 0x82 would be negative there and
      // would pass for a control code below 0x20.
      const auto b = static_cast<unsigned char>(c);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << std::hex << static_cast<unsigned>(t.from) << ": a control code in a topic line";
      EXPECT_NE(c, '|') << std::hex << static_cast<unsigned>(t.from) << ": a bar would open a link";
    }
    // An entry only stands in for a missing or control-code form (or makes a blank a space).
    const auto own = zem::unicode_to_cp437(t.from);
    // An entry is accepted in four cases: the code page has no form of the character, its form
    // lies below 0x20, its form is 0x7F, or the replacement is one space. An entry for a character
    // that already has a printable form would override that form for no gain.
    EXPECT_TRUE(!own || *own < 0x20 || *own == 0x7F || t.to == " ") << std::hex << static_cast<unsigned>(t.from);
  }
}

// Phrases are built from the leading content words, at most four, and then shortened from the end
// down to two. "print lines that match patterns" loses "that" and gives phrases of four, three and
// two words. A single word is a phrase only when nothing else is left, as with "shell". The
// vectors are compared whole, so longest first is part of the contract.
TEST(ZemcImport, DescriptionPhrases) {
  using V = std::vector<std::string>;
  const struct {
    const char* description;
    V phrases;
  } cases[] = {
      {"copy files and directories", {"COPY FILES DIRECTORIES", "COPY FILES"}},
      {"print lines that match patterns", {"PRINT LINES MATCH PATTERNS", "PRINT LINES MATCH", "PRINT LINES"}},
      {"concatenate files and print on the standard output",
       {"CONCATENATE FILES PRINT STANDARD", "CONCATENATE FILES PRINT", "CONCATENATE FILES"}},
      {"move (rename) files", {"MOVE RENAME FILES", "MOVE RENAME"}},
      {"list directory contents", {"LIST DIRECTORY CONTENTS", "LIST DIRECTORY"}},
      {"shell", {"SHELL"}},
      {"the, and: of", {}},
      {"don't 'quote' e.g. files; files, files.", {"DON'T QUOTE FILES", "DON'T QUOTE"}},
      {"print/convert input", {"PRINT CONVERT INPUT", "PRINT CONVERT"}},
      // Phrases over 40 bytes are left out, shorter leading ones kept.
      {"internationalization localization configuration management",
       {"INTERNATIONALIZATION LOCALIZATION"}},
      {"a wordthatislongerthanthefortybytesofaphrase here", {"HERE"}},
  };
  // The two routines are tested as a chain: content_words drops filler, punctuation and repeats,
  // and description_phrases puts together what is left. The 40-byte limit shows in the long
  // example: the first two words take 20 + 1 + 12 = 33 bytes and stay, while adding CONFIGURATION
  // would make 47.
  for (const auto& c : cases)
    EXPECT_EQ(zemc::description_phrases(zemc::content_words(c.description)), c.phrases) << c.description;
}

// A name becomes one upper-case word or is refused. The refused cases are a comma, a bar or a
// blank inside, a period at either end, and more than 40 bytes; the last example has 42. A period
// in the middle is fine, as in CA.PL.
TEST(ZemcImport, NamePhrases) {
  const struct {
    const char* name;
    const char* phrase;  // empty: no phrase
  } cases[] = {
      {"cp", "CP"}, {"[", "["}, {"c++", "C++"}, {"x86_64-linux-gnu-gcc-12", "X86_64-LINUX-GNU-GCC-12"},
      {"CA.pl", "CA.PL"}, {"a,b", ""}, {".hidden", ""}, {"end.", ""}, {"a|b", ""}, {"a b", ""},
      {"a-name-that-is-longer-than-forty-bytes-xyz", ""},
  };
  for (const auto& c : cases) {
    const auto np = zemc::name_phrase(c.name);
    EXPECT_EQ(np.phrase, c.phrase) << c.name;
    // Exactly one of the two fields is filled, so a caller can tell a refusal by either the empty
    // phrase or the reason.
    EXPECT_EQ(np.why_not.empty(), !np.phrase.empty()) << c.name;
  }
}

// Blank lines at both ends of a page go, and a run of them inside becomes one. A tab is expanded
// to the next stop of eight columns, trailing blanks are cut, and a bar turns into the box
// character 0xB3 so that page text can't open a link.
TEST(ZemcImport, PageTextBecomesTopicLines) {
  // This line is 7 + 40 + 1 + 40 + 4 = 92 columns wide, so it must break at the blank between the
  // long words, and the second piece repeats the indentation of 7. The 90 letters x have no blank
  // to break at and are cut hard into 78 and 12.
  const std::string long_words = "       " + std::string(40, 'a') + " " + std::string(40, 'b') + " end";
  const auto page = zemc::page_lines("\n\nTITLE(1)\n\tTab|bar   \n\n\n\nnext\n" + long_words + "\n" +
                                     std::string(90, 'x') + "\n\n");
  const std::vector<std::string> want = {
      "TITLE(1)", "        Tab\xB3" "bar", "", "next", "       " + std::string(40, 'a'),
      "       " + std::string(40, 'b') + " end", std::string(78, 'x'), std::string(12, 'x')};
  EXPECT_EQ(page.lines, want);

  // A line of links breaks between links, never inside one.
  const std::string links = "      |one(1)|, two(2), |three-is-long(1)|, four(4), |five(5)|, |six-is-longer(8)|, seven(7)";
  // The whole line has 92 columns. Up to the comma after five(5) it has 63, and the next link
  // would end at 83, past the limit of 78, so the break falls in front of that link and the
  // indentation of 6 is repeated.
  const auto fitted = zemc::fit_line(links);
  ASSERT_EQ(fitted.size(), 2u);
  for (const auto& l : fitted) {
    EXPECT_LE(l.size(), 78u) << l;
    // A link cut in half would leave an unpaired bar in both pieces, which is what the count of
    // stray bars shows.
    EXPECT_EQ(zemc::scan_links(l).stray_bar, 0) << l;
  }
  EXPECT_EQ(fitted[1], "      |six-is-longer(8)|, seven(7)");

  // The notice takes up one of the four lines, so only three lines of text survive, and it must
  // count three lost lines, not two: 3 kept + 3 lost = 6.
  std::vector<std::string> lines(6, "text");
  zemc::cut_lines(lines, 4);
  EXPECT_EQ(lines, (std::vector<std::string>{"text", "text", "text", "[3 more lines of this page do not fit in one topic.]"}));
}

TEST(ZemcImport, ItemLinesAreTaggedEntriesAndTheirFirstParagraph) {
  const std::vector<std::string> lines = {
      "NAME",                                                      // 0
      "       df - report file system space usage",                // 1
      "",                                                          // 2
      "       -h, --human-readable",                               // 3 an option
      "              print sizes in powers of 1024",               // 4 its text
      "              (e.g., 1023M)",                               // 5
      "",                                                          // 6
      "              A second paragraph of it says less.",         // 7
      "       -k     like --block-size=1K",                        // 8 option and text on one line
      "       --sync invoke sync before getting usage info",       // 9
      "       - a dash and a space begin no item",                 // 10
      "-x at the margin is no item either",                        // 11
      "       A plain paragraph goes on",                          // 12
      "       at the same indentation.",                           // 13
      "       s/regexp/replacement/",                              // 14 a command
      "              replace what matches",                        // 15 hanging below it
      "       -",                                                  // 16 a lone dash
  };
  const auto marked = zemc::item_lines(lines);
  // The result runs parallel to the input, one flag for each line. This has to hold before the
  // loop can use the same index for both.
  ASSERT_EQ(marked.size(), lines.size());
  std::vector<std::size_t> items;
  for (std::size_t n = 0; n < marked.size(); ++n)
    if (marked[n]) items.push_back(n);
  EXPECT_EQ(items, (std::vector<std::size_t>{3, 4, 5, 8, 9, 14, 15}));
}

// The three routines are used in the order of an import: read the names, collect the references,
// then turn the chosen references into links. The last step changes the lines in place, so the
// names and references are checked before it.
TEST(ZemcImport, NameLineAndSeeAlsoLinks) {
  std::vector<std::string> lines = {
      "GZIP(1)                  General Commands Manual                 GZIP(1)",
      "",
      "NAME",
      "       gzip, gunzip, zcat - compress or expand",
      "       files",
      "",
      "SEE ALSO",
      "       unlink(1), unlink(2), chattr(1), shred(1)",
      "       and the " + std::string(44, 'x') + " page, then tac(1).",  // 78 columns
      "",
      "AUTHOR",
      "       Not a reference: ls(1).",
  };
  // The description runs over two lines of the page and is joined with one space; the dash with
  // blanks around it separates it from the comma-separated names.
  const auto name = zemc::read_name_line(lines);
  EXPECT_EQ(name.names, (std::vector<std::string>{"gzip", "gunzip", "zcat"}));
  EXPECT_EQ(name.description, "compress or expand files");

  // References are taken from the SEE ALSO section alone, in page order, and the next heading ends
  // the section. That is why ls(1) under AUTHOR must not appear. The same name in two sections
  // gives two references.
  const auto refs = zemc::see_also_references(lines);
  std::vector<std::string> texts;
  for (const auto& r : refs) texts.push_back(r.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"unlink(1)", "unlink(2)", "chattr(1)", "shred(1)", "tac(1)"}));
  EXPECT_EQ(refs[1].name, "unlink");
  EXPECT_EQ(refs[1].section, "2");

  const std::set<std::string> in_base = {"unlink(1)", "shred(1)", "tac(1)"};
  // The callback decides which references become links. unlink(1) is in the set and unlink(2) is
  // not, which proves that the section counts and not just the name.
  zemc::link_references(lines, refs, [&](const zemc::Reference& r) { return in_base.contains(r.text); });
  // The opening bar takes the place of the blank before the name, so a linked name keeps its
  // column and the line grows by one for each closing bar. The six blanks before the first bar
  // were seven.
  EXPECT_EQ(lines[7], "      |unlink(1)|, unlink(2), chattr(1),|shred(1)|");
  // The line grew past 78 columns and was broken between words, its
  // link whole.
  EXPECT_EQ(lines[8], "       and the " + std::string(44, 'x') + " page,");
  // The line had exactly 78 columns, so the one closing bar makes it 79 and forces a break. The
  // bar has replaced the blank between "then" and the link, which makes both one word, and they
  // move down together.
  EXPECT_EQ(lines[9], "       then|tac(1)|.");
  // The blank line stood at index 9 before. The extra line pushes it to 10, so nothing below the
  // break is overwritten.
  EXPECT_EQ(lines[10], "");
  for (const auto& l : lines) EXPECT_LE(l.size(), 78u) << l;
}

// A page source as the manual keeps it.
void write_page(const TempDir& dir, const std::string& path, const std::string& roff, bool gzip = false) {
  std::filesystem::create_directories((dir / path).parent_path());
  if (!gzip) {
    dir.write(path, roff);
    return;
  }
  // Here the page is really compressed, so the reader has to unpack it. The ASSERT below needs a
  // function that returns void, and when it fails it leaves only this helper, not the test that
  // called it.
  gzFile f = gzopen((dir / path).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  gzwrite(f, roff.data(), static_cast<unsigned>(roff.size()));
  gzclose(f);
}

// The body goes in unescaped after the DESCRIPTION heading, so a caller can pass roff requests,
// further sections or even a broken macro in it. The name and description are used as they are
// too.
std::string simple_page(const std::string& name, const std::string& section, const std::string& description,
                        const std::string& body = "Some text.") {
  std::string upper = name;
  // The parameter is unsigned char because toupper is undefined for negative values other than
  // EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return ".TH " + upper + " " + section + "\n.SH NAME\n" + name + " \\- " + description + "\n.SH DESCRIPTION\n" + body +
         "\n";
}

TEST(ZemcImport, PriorsAreSmallAndFollowSectionAndFamily) {
  // Builds a page as it would look once formatted. The title line carries the name at both ends
  // and the manual's title between them, which is what the family rule has to pick apart; for
  // python3 the manual is "General Commands Manual", not the name.
  const auto page = [](std::string name, std::string section, std::string manual) {
    zemc::ManPage p;
    p.name = name;
    p.section = section;
    p.names = {name};
    p.lines = {"", name + "(" + section + ")   " + manual + "   " + name + "(" + section + ")", "", "NAME"};
    return p;
  };
  const struct {
    const char* name;
    const char* section;
    const char* manual;
    double prior;
  } cases[] = {
      {"cp", "1", "User Commands", 0},
      {"python3", "1", "General Commands Manual", 0},  // the names on the title line are not its manual
      {"mkfs", "8", "System Administration", zemc::kSystemSectionPrior},
      {"git", "1", "Git Manual", 0},  // the tool itself heads its family
      {"git-commit", "1", "Git Manual", zemc::kFamilyPrior},
      {"tc-htb", "8", "Linux", zemc::kSystemSectionPrior},  // two tc pages make no family
      {"tc-red", "8", "Linux", zemc::kSystemSectionPrior},
      {"json_pp", "1", "Perl Programmers Reference Guide", zemc::kFamilyPrior},
      {"Encode::Guess", "3pm", "User Contributed Perl Documentation", zemc::kFamilyPrior},
      {"bugpoint-14", "1", "LLVM", zemc::kFamilyPrior},
      {"x86_64-linux-gnu-nm", "1", "GNU Development Tools", zemc::kFamilyPrior},
      {"fpc-3.2.2", "1", "Free Pascal Compiler", zemc::kFamilyPrior},
      {"git-daemon", "8", "Git Manual", zemc::kSystemSectionPrior + zemc::kFamilyPrior},
  };
  std::vector<zemc::ManPage> pages;
  for (const auto& c : cases) pages.push_back(page(c.name, c.section, c.manual));
  // These pages bring the git family up to its threshold whatever value the constant has, while tc
  // stays at two pages. They are added after the cases so that priors[k] still belongs to
  // cases[k].
  for (std::size_t k = 0; k < zemc::kSubcommandFamily; ++k)
    pages.push_back(page("git-sub" + std::to_string(k), "1", "Git Manual"));
  const auto priors = zemc::page_priors(pages);
  ASSERT_EQ(priors.size(), pages.size());
  // The contributions add up: git-daemon is in section 8 and in the git family, so it gets both
  // constants. Comparing with the constants instead of numbers lets them be tuned without changing
  // this table.
  for (std::size_t k = 0; k < std::size(cases); ++k) EXPECT_DOUBLE_EQ(priors[k], cases[k].prior) << cases[k].name;
  // A lower bound for the sum, so that a future rule added to the others can't push a page down
  // without limit.
  for (double p : priors) EXPECT_GE(p, -1.0);
}

// A page counts when its package is installed and has the priority required, important or
// standard. Each package tests one condition: gawk is optional, wget is removed with only its
// settings left, and procps has its fields in another order. The last record, tar, ends without a
// blank line and must still be taken.
TEST(ZemcImport, BaseSystemPagesComeFromThePackageDatabase) {
  TempDir dpkg;
  std::filesystem::create_directory(dpkg / "info");
  dpkg.write("status",
             "Package: coreutils\nStatus: install ok installed\nPriority: required\n\n"
             "Package: procps\nPriority: important\nStatus: install ok installed\n\n"
             "Package: libc-bin\nStatus: install ok installed\nPriority: standard\nMulti-Arch: foreign\n\n"
             "Package: gawk\nStatus: install ok installed\nPriority: optional\n\n"
             "Package: wget\nStatus: deinstall ok config-files\nPriority: standard\n\n"
             "Package: tar\nStatus: install ok installed\nPriority: required");  // no blank line at the end
  dpkg.write("info/coreutils.list", "/usr/bin/cp\n/usr/share/man/man1/cp.1.gz\n/usr/share/doc/coreutils\n");
  dpkg.write("info/procps.list", "/usr/share/man/man1/ps.1.gz\n");
  // The file name carries the architecture, though the status entry has only the bare package
  // name; both must be brought together.
  dpkg.write("info/libc-bin:amd64.list", "/usr/share/man/man8/ldconfig.8.gz\n");
  dpkg.write("info/gawk.list", "/usr/share/man/man1/gawk.1.gz\n");
  dpkg.write("info/wget.list", "/usr/share/man/man1/wget.1.gz\n");
  dpkg.write("info/tar.list", "/usr/share/man/man1/tar.1.gz\n");
  // A decoy: only .list files name a package's files, so tarcat must not turn up in the result.
  dpkg.write("info/tar.md5sums", "0 /usr/share/man/man1/tarcat.1.gz\n");
  EXPECT_EQ(zemc::base_system_pages(dpkg.path()),
            (std::set<std::string>{"/usr/share/man/man1/cp.1.gz", "/usr/share/man/man1/ps.1.gz",
                                   "/usr/share/man/man8/ldconfig.8.gz", "/usr/share/man/man1/tar.1.gz"}));
  // A system without a package database is no error; it just yields an empty set.
  TempDir none;
  EXPECT_TRUE(zemc::base_system_pages(none.path()).empty());
}

TEST(ZemcImport, APageOfTheBaseSystemCountsMoreByItsFileOrTheFileItLinksTo) {
  TempDir man;
  man.write("mawk.1.gz", "");
  // awk is the only page here reached through a link, and the set below names mawk's file, not
  // awk's. It can match only if the link is followed.
  std::filesystem::create_symlink(man / "mawk.1.gz", man / "awk.1.gz");
  const auto page = [&man](std::string name, std::string section) {
    zemc::ManPage p;
    p.name = name;
    p.section = section;
    p.names = {name};
    p.file = man / (name + "." + section + ".gz");
    return p;
  };
  const std::vector<zemc::ManPage> pages = {page("cp", "1"), page("awk", "1"), page("ldconfig", "8"),
                                            page("gawk", "1")};
  const std::set<std::string> base = {(man / "cp.1.gz").string(), (man / "mawk.1.gz").string(),
                                      (man / "ldconfig.8.gz").string()};
  // ldconfig shows that the bonus for the base system is added to the one for the section and does
  // not replace it. gawk is in neither group and stays at zero.
  EXPECT_EQ(zemc::page_priors(pages, base),
            (std::vector<double>{zemc::kBaseSystemPrior, zemc::kBaseSystemPrior,
                                 zemc::kBaseSystemPrior + zemc::kSystemSectionPrior, 0}));
}

// A damaged line is reported with its number and the lines after it are still read, so one pass
// shows the errors together. The bad ones are 5 (no colon), 6 (no name) and 7 (no task); comments
// and blank lines count as lines but are no errors.
TEST(ZemcImport, TaskLines) {
  std::vector<zemc::Task> tasks;
  std::vector<zemc::Diagnostic> errors;
  zemc::parse_tasks(
      "# comment\n\ncp: copy a folder\n  cp :  back up a file  # kept\nno colon\n: no name\nmv:\n"
      "list directory: see a folder\nmv: caf\xC3\xA9 files\n",
      0, tasks, errors);
  std::vector<std::string> got;
  for (const auto& t : tasks) got.push_back(t.name + "|" + t.text);
  EXPECT_EQ(got, (std::vector<std::string>{"cp|copy a folder", "cp|back up a file", "list directory|see a folder",
                                           "mv|caf\x82 files"}));  // in code page 437
  std::vector<std::uint32_t> lines;
  for (const auto& e : errors) lines.push_back(e.where.line);
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{5, 6, 7}));

  // A name's tasks go to the page of that name, else to the first that goes
  // by it too; a page has each task once.
  std::vector<zemc::ManPage> pages(3);
  pages[0].name = "tools";
  pages[0].names = {"tools", "passwd", "dir"};
  pages[1].name = "ls";
  pages[1].names = {"ls", "dir"};
  pages[2].name = "passwd";
  pages[2].names = {"passwd"};
  // parse_tasks appends to the vectors it is given, so the tasks of the first part have to go
  // before the second list is read.
  tasks.clear();
  zemc::parse_tasks(
      "ls: see hidden files\nls: list a folder\ndir: list a folder\ndir: folder listing\n"
      "passwd: change my password\nnosuch: anything\n",
      0, tasks, errors);
  // The result has one list for each page, in the order of the pages. "dir" is no page's own name,
  // so its tasks go to tools, the first page that lists it. "passwd" is also listed by tools but
  // goes to the page named passwd. The task for nosuch finds no page and is dropped.
  EXPECT_EQ(zemc::page_tasks(pages, tasks),
            (std::vector<std::vector<std::string>>{{"list a folder", "folder listing"},
                                                   {"see hidden files", "list a folder"},
                                                   {"change my password"}}));

  // The list zemc carries reads without errors.
  std::vector<std::string> files;
  tasks.clear();
  // The assignment empties the vector and then passes that same vector on. Without it the errors
  // of the damaged list above would still be there and fail the next check.
  zemc::read_tasks({}, files, tasks, errors = {});
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
  EXPECT_FALSE(tasks.empty());
}

// A manual tree of made-up pages, found through MANPATH as man finds it.
class FakeManual : public ::testing::Test {
 protected:
  // The tree holds pages that must import next to pages that must be skipped, so each test on it
  // also shows that a bad page doesn't spoil its neighbours. good.1 names two pages that exist and
  // one that doesn't, dup exists in two sections, and alister and lt share a description.
  void SetUp() override {
    write_page(man_, "man1/good.1",
               simple_page("good", "1", "a good page",
                           "Text with a | bar, \\(lqquotes\\(rq, a \\(em dash and a \\(bu bullet.\n"
                           ".SH SEE ALSO\n.BR other (1),\n.BR missing (1),\n.BR tool (8)"));
    write_page(man_, "man1/other.1.gz", simple_page("other", "1", "another page about folders"), true);
    write_page(man_, "man1/alias.1", ".so man1/good.1\n");
    // The target is relative, so it is resolved from the folder of the link, man1, and not from
    // the directory the test runs in.
    std::filesystem::create_symlink("other.1.gz", man_ / "man1/link.1.gz");
    write_page(man_, "man1/empty.1", "");
    write_page(man_, "man1/bad,name.1", simple_page("bad,name", "1", "named with a comma"));
    // An unfinished macro swallows what follows it: the page breaks its batch.
    write_page(man_, "man1/broken.1", ".TH BROKEN 1\n.de XX\n.SH NAME\nbroken \\- never shown\n");
    write_page(man_, "man1/skipme.1", simple_page("skipme", "1", "left out by name"));
    write_page(man_, "man1/dup.1", simple_page("dup", "1", "the first of two"));
    write_page(man_, "man8/dup.8", simple_page("dup", "8", "the second of two"));
    write_page(man_, "man8/tool.8", simple_page("tool", "8", "manage good things"));
    write_page(man_, "man1/alister.1", simple_page("alister", "1", "list the things"));
    write_page(man_, "man1/lt.1", simple_page("lt", "1", "list the things"));
    // Of these two synonyms only the first can be used: "tool" is also the name of a page, and
    // replacing it would make that page unreachable by name.
    out_.write("extra.zh", "@# more words\n@synonym nice good\n@synonym tool good\n");
  }

  // MANPATH limits the search to the made-up tree, so the pages of the machine can't influence the
  // result. The command runs in out_, which is why tests can give plain relative names for the
  // base and the input files.
  Outcome import(const std::string& args) const {
    return run_in(out_, "MANPATH=" + quoted(man_.path().string()) + " " + kZemc + " import-man " + args);
  }

  // googletest makes a new fixture object for each test, so both directories start fresh and a
  // page that one test adds is not seen by another.
  TempDir man_, out_;
};

TEST_F(FakeManual, ImportsWhatItCanAndTellsWhatItSkips) {
  const auto r = import("--jobs 2 --exclude 'skip*' --synonyms extra.zh --verbose -o FAKE");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("empty(1) skipped: it renders empty"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("broken(1) skipped"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the name bad,name cannot be a phrase"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("synonym \"TOOL\" dropped: it is the name of a page"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("phrase \"DUP\" of dup(8) dropped: it leads to dup(1)"), std::string::npos) << r.err;
  // The written base must also satisfy zemc's own check, which looks at it independently of the
  // phrases tested below.
  EXPECT_EQ(run_in(out_, kZemc + " check FAKE").status, 0);

  const Base base(out_ / "FAKE");
  const struct {
    const char* phrase;
    const char* first_line;
  } leads[] = {
      {"GOOD", "GOOD(1)"}, {"ALIAS", "GOOD(1)"},   // a .so page is the page it names
      {"OTHER", "OTHER(1)"}, {"LINK", "OTHER(1)"},  // so is a symbolic link
      {"GOOD PAGES", "GOOD(1)"},  // one form of each word: the index's MANUAL PAGES has it
      {"TOOL", "TOOL(8)"}, {"MANAGE GOOD THINGS", "TOOL(8)"},
      {"DUP", "DUP(1)"}, {"DUP(8)", "DUP(8)"},      // the earlier section keeps the name
      {"NAMED COMMA", "BAD,NAME(1)"},                // no name phrase, but its description
      {"ANOTHER PAGES DIRECTORIES", "OTHER(1)"},     // "folders" in the preferred word
      {"LIST THINGS", "LT(1)"},                      // the same description: the shorter name
  };
  // Only the start of the title line is compared, since the manual's title and the name again
  // follow it. A missing phrase gives "(no topic)", so it fails with a readable message and not
  // with a crash.
  for (const auto& l : leads) EXPECT_EQ(base.first_line(l.phrase).substr(0, std::string(l.first_line).size()), l.first_line) << l.phrase;
  EXPECT_TRUE(base.topic("SKIPME").empty());
  EXPECT_TRUE(base.topic("BROKEN").empty());

  const auto good = base.topic("GOOD");
  EXPECT_TRUE(has_line(good, "Text with a \xB3 bar, \"quotes\", a -- dash and a \xF9 bullet.")) << joined(good);
  // missing(1) stays plain text because no such page is in the base. The other two are links, and
  // the blank before tool(8) has become its opening bar.
  EXPECT_TRUE(has_line(good, "|other(1)|, missing(1),|tool(8)|")) << joined(good);

  const auto synonyms = base.keys(zem::kSynonyms, 20);
  EXPECT_TRUE(synonyms.contains("NICE"));
  EXPECT_TRUE(synonyms.contains("FOLDERS"));
  EXPECT_FALSE(synonyms.contains("TOOL"));
  EXPECT_FALSE(synonyms.contains("DELETE")) << "its replacement REMOVE is in no phrase";

  const auto index = base.topic("MANUAL PAGES");
  // A page is listed by the phrase that leads to it, so the second dup carries its section.
  // bad,name has no phrase of its own and is listed without bars, for a link there would lead
  // nowhere.
  EXPECT_TRUE(has_line(index, " |good|               a good page")) << joined(index);
  EXPECT_TRUE(has_line(index, " |dup(8)|             the second of two")) << joined(index);
  EXPECT_TRUE(has_line(index, " bad,name             named with a comma")) << joined(index);
  EXPECT_EQ(out_.read("FAKE.MK"), "\"MANUAL PAGES\"\r\n");

  // The ZEM.CFG beside the base opens it with today's keys and the ranked
  // search, so a word form finds its page.
  const auto cfg = out_.read("ZEM.CFG");
  for (const char* line : {"\r\nDB=FAKE\r\n", "\r\nKEYS=1\r\n", "\r\nSEARCH=1\r\n"})
    EXPECT_NE(cfg.find(line), std::string::npos) << line;
  // No base is named, so zem has to find it through the ZEM.CFG in this directory. Setting
  // XDG_STATE_HOME to the same directory keeps the user's own state out of the test.
  const auto asked = run_in(out_, "XDG_STATE_HOME=. " + kZem + " --ask --plain 'listing the things'");
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.out.substr(0, 5), "LT(1)") << asked.out;
}

TEST_F(FakeManual, APageIsNamedByItsOwnFileThroughALinkedDirectory) {
  // link.1.gz leads to other.1.gz; the manual is reached through a link,
  // so no path found is the file's own.
  std::filesystem::create_directory_symlink(man_.path(), out_ / "via");
  const auto r = run_in(out_, "MANPATH=" + quoted((out_ / "via").string()) + " " + kZemc + " import-man -o VIA");
  ASSERT_EQ(r.status, 0) << r.err;
  // topic returns its lines by value, so they outlive the temporary Base they came from.
  const auto index = Base(out_ / "VIA").topic("MANUAL PAGES");
  EXPECT_TRUE(has_line(index, " |other|              another page about folders")) << joined(index);
  EXPECT_FALSE(has_line(index, "|link|")) << joined(index);
}

TEST_F(FakeManual, ALongPageIsCutAndNothingImportedIsAnError) {
  // The .nf request turns filling off, so each of the 33000 source lines stays a line of its own
  // and the page surely exceeds the limit of one topic.
  std::string body = ".nf\n";
  for (int i = 1; i <= 33000; ++i) body += "line " + std::to_string(i) + "\n";
  write_page(man_, "man1/long.1", simple_page("long", "1", "a long page", body));
  auto r = import("long -o LONG");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = Base(out_ / "LONG").topic("LONG");
  // The topic is filled right up to the limit, and the notice is its last line, inside the limit
  // and not one beyond it.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(zem::kMaxRecords));
  EXPECT_EQ(lines.back().substr(0, 1), "[");
  EXPECT_NE(lines.back().find("more lines of this page do not fit in one topic"), std::string::npos);

  r = import("empty -o NONE");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
  // A failed import must leave no half-written base behind, so the first index file is looked for
  // as well as the message.
  EXPECT_FALSE(std::filesystem::exists(out_ / "NONE.AX1"));

  r = import("no-such-page -o NONE");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("no manual page no-such-page"), std::string::npos) << r.err;
}

// A task reaches its page in words the page never uses: as a phrase when
// it has three content words, through the ranked text when fewer; a
// damaged task file writes nothing.
TEST_F(FakeManual, TasksLeadToTheirPages) {
  // The first task keeps three content words, TIDY GARAGE SHELVES, and becomes a phrase. The
  // second has only two, so it can be found by the ranked search alone. The third names no page
  // and must not make the import fail.
  out_.write("tasks.txt", "tool: tidy the garage shelves\nlt: count marbles\nnosuch: anything at all\n");
  auto r = import("--tasks tasks.txt -o TASKS");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run_in(out_, kZemc + " check TASKS").status, 0);
  const Base base(out_ / "TASKS");
  EXPECT_EQ(base.first_line("TIDY GARAGE SHELVES").substr(0, 7), "TOOL(8)");
  const auto asked = run_in(out_, "XDG_STATE_HOME=. " + kZem + " --ask --plain 'count the marbles' TASKS");
  EXPECT_EQ(asked.status, 0) << asked.err;
  EXPECT_EQ(asked.out.substr(0, 5), "LT(1)") << asked.out;

  out_.write("bad.txt", "tool: fine\njust words\n");
  r = import("--tasks bad.txt -o BAD");
  EXPECT_EQ(r.status, 1) << r.err;
  // The good first line does not save the import: one damaged line stops it. The message gives
  // file, line and column, so 2:1 points at the start of the second line.
  EXPECT_NE(r.err.find("bad.txt:2:1: error: a task is: name: task in plain words"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(out_ / "BAD.AX1"));
}

// A page the formatter never finishes is given up alone, and named; the
// pages formatted in the same run are imported.
TEST_F(FakeManual, AnEndlessPageIsSkippedAlone) {
  // The .while request has a condition that stays true, so the formatter would never get past it.
  // With a single job the other pages share the run with it, which is the hard case: giving up
  // this page must not lose them.
  write_page(man_, "man1/loop.1", simple_page("loop", "1", "never ends", "Text.\n.while 1 .ds x y"));
  const auto r = import("--jobs 1 -o LOOP");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("loop(1) skipped: the formatter did not finish it in 5 seconds"), std::string::npos) << r.err;
  const Base base(out_ / "LOOP");
  EXPECT_TRUE(base.topic("LOOP").empty());
  for (const char* page : {"GOOD", "OTHER", "TOOL", "LT"}) EXPECT_FALSE(base.topic(page).empty()) << page;
}

// Names the stemmer takes for forms of one word (GETTEXTIZE is GETTEXT
// with -ize) are words of their own; a name that is a form of a word the
// index's phrases hold would split that word. Either way the import must
// pass its own check.
TEST_F(FakeManual, NamesThatLookLikeFormsOfOneWord) {
  // The four pages set two traps. GETTEXTIZE looks like a form of GETTEXT, and both are names that
  // descriptions mention as well. MANUALS looks like a form of MANUAL, which the index already
  // uses in MANUAL PAGES.
  write_page(man_, "man1/gettext.1", simple_page("gettext", "1", "translate a message"));
  write_page(man_, "man1/gettextize.1", simple_page("gettextize", "1", "prepare a package for gettext"));
  write_page(man_, "man1/msgfmt.1", simple_page("msgfmt", "1", "compile catalogs gettextize reads"));
  write_page(man_, "man1/manuals.1", simple_page("manuals", "1", "list installed handbooks"));
  const auto r = import("--verbose gettext gettextize msgfmt manuals -o GT");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto check = run_in(out_, kZemc + " check GT");
  EXPECT_EQ(check.status, 0) << check.out;
  // Only the bare word is dropped. The page itself stays in the base and is reached as MANUALS(1),
  // as the table below shows.
  EXPECT_NE(r.err.find("phrase \"MANUALS\" of manuals(1) dropped: it is another form of the word \"MANUAL\""),
            std::string::npos)
      << r.err;

  const Base base(out_ / "GT");
  const struct {
    const char* phrase;
    const char* first_line;
  } leads[] = {
      {"GETTEXT", "GETTEXT(1)"},
      {"GETTEXTIZE", "GETTEXTIZE(1)"},
      {"PREPARE PACKAGE GETTEXT", "GETTEXTIZE(1)"},
      {"COMPILE CATALOGS GETTEXTIZE", "MSGFMT(1)"},  // a name in a description stays that name
      {"MANUALS(1)", "MANUALS(1)"},
  };
  for (const auto& l : leads)
    EXPECT_EQ(base.first_line(l.phrase).substr(0, std::string(l.first_line).size()), l.first_line) << l.phrase;
}

TEST(ZemcImportCli, UsageAndMissingTools) {
  TempDir dir;
  // A PATH with the formatter but without the man tools.
  std::filesystem::create_directories(dir / "bin");
  // This directory alone will be the PATH of one case, so groff is found there but man is not.
  // With neither present, the last case expects the message about groff.
  std::filesystem::create_symlink("/usr/bin/groff", dir / "bin/groff");
  // The status tells two kinds of failure apart: 2 for a command line, input file or tool that
  // makes a start impossible, 1 for an import that finds no such page. The forms with "=" must
  // behave like those with a blank.
  const struct {
    std::string command;
    int status;
    std::string err_has;
  } cases[] = {
      {kZemc + " import-man cp", 2, "import-man needs -o NAME"},
      {kZemc + " import-man --jobs 0 -o X", 2, "--jobs takes a number from 1 to 256"},
      {kZemc + " import-man --frobnicate -o X", 2, "unknown option --frobnicate"},
      {kZemc + " import-man --jobs=0 --output=X", 2, "--jobs takes a number from 1 to 256"},
      {kZemc + " import-man -o X -- --help", 1, "no manual page --help"},  // a page, not the option
      {kZemc + " import-man -o help.db", 2, "holds a period"},
      {kZemc + " import-man --synonyms missing.zh -o X", 2, "cannot read"},
      {kZemc + " import-man --tasks missing.txt -o X", 2, "missing.txt: error: cannot be read"},
      {"PATH=" + quoted((dir / "bin").string()) + " " + kZemc + " import-man -o X", 2, "man tools are needed"},
      {"PATH=/nonexistent " + kZemc + " import-man -o X", 2, "needs the formatter groff"},
  };
  for (const auto& c : cases) {
    const auto r = run_in(dir, c.command);
    EXPECT_EQ(r.status, c.status) << c.command << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << c.command << "\n" << r.err;
  }
}

// Pages of Debian's base system: they are on every machine the tests run on.
bool have_pages(const std::vector<std::string>& names) {
  // man -w only looks up where a page lies, without formatting it, and fails when there is none.
  // The first missing name settles the answer.
  for (const auto& n : names)
    if (std::system(("man -w " + quoted(n) + " >/dev/null 2>&1").c_str()) != 0) return false;
  return true;
}

TEST(ZemcImportCoreutils, TopicsPhrasesLinksAndQuestions) {
  const std::vector<std::string> pages = {"cp", "ls", "rm", "mv", "cat", "tac", "shred", "unlink"};
  if (!have_pages(pages)) GTEST_SKIP() << "coreutils' manual pages are not installed";
  TempDir dir;
  std::string args;
  for (const auto& p : pages) args += " " + p;
  const auto r = run_in(dir, kZemc + " import-man" + args + " -o MAN");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto check = run_in(dir, kZemc + " check MAN");
  EXPECT_EQ(check.status, 0) << check.out;

  const Base base(dir / "MAN");
  const struct {
    const char* phrase;
    const char* first_line;
  } leads[] = {
      {"CP", "CP(1)"}, {"COPY FILES DIRECTORIES", "CP(1)"}, {"COPY FILES", "CP(1)"},
      {"LS", "LS(1)"}, {"LIST DIRECTORIES CONTENTS", "LS(1)"},  // one form of each word: the commoner
      {"RM", "RM(1)"}, {"REMOVE FILES DIRECTORIES", "RM(1)"}, {"REMOVE FILES", "RM(1)"},
      {"MOVE FILES", "MV(1)"},  // move (rename) files, with RENAME read as MOVE
      {"CONCATENATE FILES PRINT STANDARD", "CAT(1)"}, {"UNLINK(1)", "UNLINK(1)"},
  };
  for (const auto& l : leads) {
    const auto first = base.first_line(l.phrase);
    EXPECT_EQ(first.substr(0, std::string(l.first_line).size()), l.first_line) << l.phrase;
    // The title line ends with the name as well, so this catches a line that was cut or wrapped.
    // For a phrase without a topic the text is "(no topic)", 10 characters, longer than the
    // longest expected name, so the subtraction can't go below zero.
    EXPECT_EQ(first.substr(first.size() - std::string(l.first_line).size()), l.first_line) << l.phrase;
  }
  const auto cp = base.topic("CP");
  // Guards the two indexes used next; ASSERT ends the test here where EXPECT would let it read
  // past the end.
  ASSERT_GE(cp.size(), 4u);
  EXPECT_EQ(cp[2], "NAME");
  EXPECT_EQ(cp[3], "       cp - copy files and directories");

  // SEE ALSO: pages in the base are links, the others plain text.
  const auto rm = joined(base.topic("RM"));
  EXPECT_NE(rm.find("|unlink(1)|"), std::string::npos) << rm;
  EXPECT_NE(rm.find("|shred(1)|"), std::string::npos) << rm;
  // The blank in front is the test: a link would have a bar in its place.
  EXPECT_NE(rm.find(" unlink(2)"), std::string::npos) << rm;
  EXPECT_NE(rm.find(" chattr(1)"), std::string::npos) << rm;
  const auto tac = joined(base.topic("TAC"));
  EXPECT_NE(tac.find("|cat(1)|"), std::string::npos) << tac;
  EXPECT_EQ(tac.find("|rev(1)|"), std::string::npos) << tac;

  const auto index = base.topic("MANUAL PAGES");
  ASSERT_FALSE(index.empty());
  EXPECT_TRUE(has_line(index, " |cp|                 copy files and directories")) << joined(index);
  EXPECT_TRUE(has_line(index, " |ls|                 list directory contents")) << joined(index);

  // The questions run against the base named in the ZEM.CFG that the import wrote. They go from
  // the wording of a description to a full sentence with another verb, "delete" for "remove". The
  // last one fits nothing, and the 8 in its answer is the number of names in the list of pages
  // above.
  const struct {
    const char* question;
    const char* first_line;
  } questions[] = {
      {"copy files and directories", "CP(1)"},
      {"list directory contents", "LS(1)"},
      {"remove files", "RM(1)"},
      {"How do I delete files?", "RM(1)"},
      {"xyzzy", "Manual pages of this machine: 8 pages"},  // nothing fits: the index
  };
  for (const auto& q : questions) {
    const auto a = run_in(dir, kZem + " --ask --plain " + quoted(q.question));
    EXPECT_EQ(a.status, 0) << q.question << "\n" << a.err;
    EXPECT_EQ(a.out.substr(0, std::string(q.first_line).size()), q.first_line) << q.question << " gave:\n" << a.out;
  }
}

// The manual pages of the packages every Debian system has, in the
// folders `folders` (a pattern such as "man[18]"), as import-man's
// arguments; empty where fewer than 50 are installed.
static std::string base_system_pages(const TempDir& dir, const std::string& folders) {
  // The folder pattern becomes part of a regular expression, so man[18] matches man1 and man8 and,
  // through the slash after it, no longer folder name such as man1x.
  const auto list = run_in(dir, "dpkg -L coreutils grep findutils sed tar gzip | grep -E '^/usr/share/man/" +
                                    folders + "/'");
  std::vector<std::string> names;
  std::istringstream in(list.out);
  for (std::string path; std::getline(in, path);) {
    std::string name, section;
    const auto file = std::filesystem::path(path).filename().string();
    // A path in the package's list need not be on disk, since a system can be set up to leave
    // manual pages out. Such paths, and names that don't split into name and section, are passed
    // over, so the count below covers usable pages only.
    if (std::filesystem::exists(path) && zemc::split_page_file_name(file, name, section)) names.push_back(name);
  }
  // Too few pages count as none: the empty string is the sign for callers to skip their test
  // instead of failing on a slimmed-down system.
  if (names.size() < 50) return {};
  std::string args;
  for (const auto& n : names) args += " " + quoted(n);
  return args;
}

TEST(ZemcImportCoreutils, BaseSystemPagesPassCheck) {
  // Every page in sections 1 and 8 of the packages every Debian system has.
  TempDir dir;
  const auto args = base_system_pages(dir, "man[18]");
  if (args.empty()) GTEST_SKIP() << "the base system's manual pages are not installed";
  const auto r = run_in(dir, kZemc + " import-man --section 1,8" + args + " -o BASE");
  ASSERT_EQ(r.status, 0) << r.err;
  // Stricter than the status, since an import can succeed and still warn. The check below must
  // likewise print nothing at all, not merely return 0.
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  const auto check = run_in(dir, kZemc + " check BASE");
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "");
}

// Everyday questions on the pages of the base system, ranked by their
// text (SEARCH=1, which the ZEM.CFG import-man writes sets): an acceptable
// page among the first three listed.
TEST(ZemcImportCoreutils, BaseSystemPagesAnswerEverydayQuestions) {
  TempDir dir;
  const auto args = base_system_pages(dir, "man1");
  if (args.empty()) GTEST_SKIP() << "the base system's manual pages are not installed";
  ASSERT_EQ(run_in(dir, kZemc + " import-man --section 1" + args + " -o BASE").status, 0);
  const struct {
    const char* question;
    std::vector<std::string> pages;  // any of them will do
  } cases[] = {
      {"show the size of a file", {"du(1)", "stat(1)", "ls(1)"}},
      {"count the lines in a file", {"wc(1)"}},
      {"search for text in files", {"grep(1)"}},
      {"compress a file", {"gzip(1)"}},
      {"sort the lines of a file", {"sort(1)"}},
      {"find files by name", {"find(1)"}},
      {"replace text in a file", {"sed(1)"}},
      {"extract a tar archive", {"tar(1)"}},
  };
  for (const auto& c : cases) {
    const auto a = run_in(dir, kZem + " --ask --list " + quoted(c.question) + " BASE");
    std::istringstream lines(a.out);
    bool found = false;
    std::string line;
    // The count is tested before the read, so at most three lines are looked at. The blanks around
    // the page name keep a short one such as du(1) from matching the end of a longer name.
    for (int n = 0; n < 3 && std::getline(lines, line); ++n)
      for (const auto& p : c.pages) found = found || line.find(" " + p + " ") != std::string::npos;
    EXPECT_TRUE(found) << c.question << " gave:\n" << a.out << a.err;
  }
}

}  // namespace
