// zemc import-info: the Info reader on a small made-up manual (whole,
// split, and damaged in the ways real files break), a node's references
// and index entries, the phrase plan, and whole imports of the manuals a
// Debian system carries, with zem answering from the result. Then what
// a manual page takes from the Info manuals: its program's index
// entries, in an import-man of made-up pages beside a made-up manual.
#include <gtest/gtest.h>

#include <fstream>

#include "import/info_manuals.h"
#include "import/info_plan.h"
#include "import/entry_forms.h"
#include "import/info_programs.h"
#include "import/info_text.h"
#include "zemc_import_rig.h"

namespace {

using namespace zemc;
using namespace zemc::testing;

// The Info format puts this byte on a line of its own before each unit, be it a node, an indirect
// table or a tag table. Every unit built below therefore starts with it and a newline.
constexpr char US = '\x1f';

// The two dir entries take different paths through the reader. "(x)." names no node, so it gives
// the manual's title "X manual" and its description. "(x)Invoking xcmd." names a node, so it
// becomes an item of programs.
const std::string kPreamble =
    "This is x.info, produced by hand.\n\n"
    "INFO-DIR-SECTION Basics\nSTART-INFO-DIR-ENTRY\n"
    "* X manual: (x).          Doing x.\n"
    "* xcmd: (x)Invoking xcmd.  Running xcmd.\n"
    "END-INFO-DIR-ENTRY\n\n";
// The note is broken across two lines on purpose, to test the joining of a split reference. The
// menu holds both item forms: "name::", where label and node are the same, and "label: node.",
// where Options leads to Invoking xcmd.
const std::string kTop = std::string(1, US) +
                         "\nFile: x.info,  Node: Top,  Next: Invoking xcmd,  Up: (dir)\n\n"
                         "X\n*\n\nThis manual is about x.  *Note Invoking\nxcmd::, for the command.\n\n"
                         "* Menu:\n\n* Invoking xcmd::     Running it.\n* Options: Invoking xcmd.  Its options.\n"
                         "* Index::\n";
// Holds a tab to be expanded, a reference into another manual and a labelled reference whose
// target ends at a full stop.
const std::string kInvoking = std::string(1, US) +
                              "\nFile: x.info,  Node: Invoking xcmd,  Prev: Top,  Up: Top\n\n"
                              "1 Invoking xcmd\n===============\n\n"
                              "xcmd\tconverts tabs to spaces.  See *note (other)Top::, and *note Label: Index.\n";
// The marker string holds NUL bytes, so its length of 12 has to be given; built from the bare
// literal it would end at the first NUL and be empty. The marker is what sets this menu apart from
// the one in Top: its items are read as index entries, not as menu references.
const std::string kIndex = std::string(1, US) +
                           "\nFile: x.info,  Node: Index,  Prev: Invoking xcmd,  Up: Top\n\nIndex\n*****\n\n" +
                           std::string("\0\b[index\0\b]\n", 12) +
                           "* Menu:\n\n* converting tabs to spaces:  Invoking xcmd.   (line 6)\n"
                           "* tabs <1>:                   Invoking xcmd.   (line 7)\n"
                           "* replacing every tab of a file by blanks:   Invoking xcmd.  (line 6)\n\n";
// The literals are split after \x7f because a hex escape takes in all hex digits that follow, so
// "\x7f200" would be one escape. The positions are round numbers, not true offsets: the preamble
// is 176 bytes long, so Top starts at 176 and not at 200, and the reader is still expected to give
// no warning.
const std::string kTags = std::string(1, US) + "\nTag Table:\nNode: Top\x7f" "200\nNode: Invoking xcmd\x7f" "400\n" +
                          "Node: Index\x7f" "600\n" + US + "\nEnd Tag Table\n";

const std::string kWhole = kPreamble + kTop + kInvoking + kIndex + kTags;
// The main file of a split manual has no nodes of its own. Its indirect table names the parts with
// their start positions, and the (Indirect) line marks the tag positions as counted across those
// parts.
const std::string kSplitMain = kPreamble + US + "\nIndirect:\nx.info-1: 100\nx.info-2: 900\n" + US +
                               "\nTag Table:\n(Indirect)\nNode: Top\x7f" "100\nNode: Invoking xcmd\x7f" "500\n" +
                               "Node: Index\x7f" "900\n" + US + "\nEnd Tag Table\n";
// Each part opens with a line of text before its first separator, which must not be taken for a
// node. The nodes are the same strings as in kWhole, so both forms can be held to the same result.
const std::map<std::string, std::string> kSplitParts = {{"x.info-1", "This is x.info-1.\n\n" + kTop + kInvoking},
                                                        {"x.info-2", "This is x.info-2.\n\n" + kIndex}};

// The map is captured by copy, so the reader stays valid after the argument is gone. A name that
// is not in the map gives nullopt, which stands for a part file that is missing.
InfoPartReader parts_of(const std::map<std::string, std::string>& parts) {
  return [parts](const std::string& name) -> std::optional<std::string> {
    const auto it = parts.find(name);
    if (it == parts.end()) return std::nullopt;
    return it->second;
  };
}

// Keeps the order of the nodes, so comparing the result with a list checks order and repeats as
// well as presence.
std::vector<std::string> names(const InfoManual& m) {
  std::vector<std::string> out;
  for (const auto& n : m.nodes) out.push_back(n.name);
  return out;
}

// A field's value ends at a comma or a tab unless it is quoted with \x7f, and a field that is
// absent gives an empty string. The quoted header is written as two literals because the A after
// \x7f is a hex digit and would be drawn into the escape.
TEST(ZemcInfo, HeaderFields) {
  const struct {
    const char* header;
    const char* key;
    const char* value;
  } cases[] = {
      {"File: x.info,  Node: Invoking xcmd,  Next: B,  Up: Top", "Node", "Invoking xcmd"},
      {"File: x.info,  Node: Invoking xcmd,  Next: B,  Up: Top", "Up", "Top"},
      {"File: x.info,  Node: A,  Prev: (other)Z", "Prev", "(other)Z"},
      {"File: dir\tNode: Top\tThis is the top of the INFO tree", "Node", "Top"},
      {"File: x.info,  Node: \x7f" "A, B: C\x7f" ",  Up: Top", "Node", "A, B: C"},  // quoted: commas and colons
      {"File: x.info,  Node: \x7f" "A, B: C\x7f" ",  Up: Top", "Up", "Top"},
      {"File: x.info,  Node: A", "Next", ""},
      {"no fields at all", "Node", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(header_field(c.header, c.key), c.value) << c.header;
}

// Both manuals go through one set of checks, so the split form cannot differ from the whole one in
// nodes, titles, programs or pointers without failing here.
TEST(ZemcInfo, WholeAndSplitManualsGiveTheSameNodes) {
  const auto whole = info_manual_from("x", kWhole, {});
  const auto split = info_manual_from("x", kSplitMain, parts_of(kSplitParts));
  for (const auto* m : {&whole, &split}) {
    // The streamed message is evaluated only when the check fails, and then the list is not empty,
    // so front() is valid.
    EXPECT_TRUE(m->warnings.empty()) << m->warnings.front();
    EXPECT_EQ(names(*m), (std::vector<std::string>{"Top", "Invoking xcmd", "Index"}));
    EXPECT_EQ(m->title, "X manual");
    EXPECT_EQ(m->description, "Doing x.");
    // This has to be an ASSERT, since the next lines index into programs.
    ASSERT_EQ(m->programs.size(), 1u);
    EXPECT_EQ(m->programs[0].title, "xcmd");
    EXPECT_EQ(m->programs[0].node, "Invoking xcmd");
    EXPECT_EQ(m->nodes[1].prev, "Top");
    EXPECT_EQ(m->nodes[1].up, "Top");
  }
}

// Each case breaks one thing and expects exactly one warning, or none, along with the nodes that
// can still be read. The damaged tag table still yields Top and A, so nodes are found from their
// units and not from the table alone.
TEST(ZemcInfo, DamageIsToldOnceAndTheRestRead) {
  // These three menus lead from Top to A, from A to B, and from B back to A and Top. Only the case
  // that includes all three closes the circle. Where A or B is left out, the menu item that points
  // to it adds no warning of its own.
  const std::string top = std::string(1, US) + "\nFile: x.info,  Node: Top\n\n* Menu:\n* A::\n";
  const std::string a = std::string(1, US) + "\nFile: x.info,  Node: A,  Up: Top\n\n* Menu:\n* B::\n";
  const std::string b = std::string(1, US) + "\nFile: x.info,  Node: B\n\n* Menu:\n* A::\n* Top::\n";
  const struct {
    const char* what;
    std::string main;
    std::map<std::string, std::string> parts;
    const char* warning;  // the one warning, "" for none
    std::vector<std::string> nodes;
  } cases[] = {
      {"tag line with no position", kPreamble + top + a + US + "\nTag Table:\nNode: Top 12\n", {}, "tag table is damaged",
       {"Top", "A"}},
      {"tag of a node not there", kPreamble + top + US + "\nTag Table:\nNode: Gone\x7f" "7\n", {},
       "1 nodes that are not there", {"Top"}},
      {"missing split part", kSplitMain, {{"x.info-1", kSplitParts.at("x.info-1")}}, "the part x.info-2 is missing",
       {"Top", "Invoking xcmd"}},
      {"part named with a directory", kPreamble + US + "\nIndirect:\n../x.info-1: 10\n", {{"../x.info-1", top}},
       "indirect table has lines that name no part", {}},
      {"unit with no header", kPreamble + top + US + "\nsome text\nwith no header\n", {}, "1 unit has no node header",
       {"Top"}},
      {"node named twice", kPreamble + top + a + US + "\nFile: x.info,  Node: A\n\nagain\n", {},
       "1 node name is used twice", {"Top", "A"}},
      {"menus in a circle", kPreamble + top + a + b, {}, "menus lead round in a circle", {"Top", "A", "B"}},
      {"no unit at all", "just text\n", {}, "", {}},
  };
  // The case "part named with a directory" does supply contents under that very name, so its empty
  // node list shows that the name itself is refused, not that the part could not be found.
  for (const auto& c : cases) {
    const auto m = info_manual_from("x", c.main, parts_of(c.parts));
    EXPECT_EQ(names(m), c.nodes) << c.what;
    if (*c.warning == '\0') {
      EXPECT_TRUE(m.warnings.empty()) << c.what;
      continue;
    }
    // Exactly one, so a single fault may not set off further warnings. The ASSERT also guards the
    // index below, and it ends the whole test, so later cases do not run after a failure here.
    ASSERT_EQ(m.warnings.size(), 1u) << c.what;
    EXPECT_NE(m.warnings[0].find(c.warning), std::string::npos) << c.what << ": " << m.warnings[0];
    EXPECT_TRUE(m.warnings[0].starts_with("x: ")) << m.warnings[0];
  }
}

// Each line is 15 bytes with its newline, and the loop stops at 334 lines, or 5010 bytes, well
// over the limit of 1000 set below. As 1000 is not a multiple of 15, a cut made exactly that far
// into the body would leave part of a line.
TEST(ZemcInfo, AHugeNodeIsCutAtALineEnd) {
  std::string body;
  while (body.size() < 5000) body += "a line of text\n";
  InfoLimits limits;
  limits.node_bytes = 1000;
  const auto m = info_manual_from("x", kPreamble + US + "\nFile: x.info,  Node: Top\n\n" + body, {}, limits);
  ASSERT_EQ(m.nodes.size(), 1u);
  ASSERT_EQ(m.warnings.size(), 1u);
  EXPECT_NE(m.warnings[0].find("the node Top is longer than"), std::string::npos) << m.warnings[0];
  const auto& lines = m.nodes[0].text.lines;
  ASSERT_FALSE(lines.empty());
  // 1000 / 15 is 66, so at most 67 lines may remain. The check of the last line then shows that
  // the cut dropped the broken line and did not keep a piece of it.
  EXPECT_LE(lines.size(), 1000u / 15 + 1);
  EXPECT_EQ(lines.back(), "a line of text");
}

// read_node takes a node's body without its header. The first blank line in each unit comes right
// after the header, so the text two bytes past the first "\n\n" is the body.
TEST(ZemcInfo, ReferencesAndIndexEntries) {
  const auto top = read_node(kTop.substr(kTop.find("\n\n") + 2));
  // The reference that a line break splits is joined onto its first line.
  ASSERT_EQ(top.refs.size(), 4u);
  // References are kept in the order of the text: the note first, then the three menu items. The
  // lead is the word that replaces the note's marker in the laid-out text.
  EXPECT_EQ(top.refs[0].kind, InfoRef::Kind::kNote);
  EXPECT_EQ(top.refs[0].lead, "See ");
  EXPECT_EQ(top.refs[0].target.node, "Invoking xcmd");
  EXPECT_EQ(top.lines[top.refs[0].line], "This manual is about x.  *Note Invoking xcmd::, for the command.");
  EXPECT_EQ(top.refs[1].kind, InfoRef::Kind::kMenu);
  EXPECT_EQ(top.refs[1].target.node, "Invoking xcmd");
  EXPECT_EQ(top.refs[2].label, "Options");
  EXPECT_EQ(top.refs[2].target.node, "Invoking xcmd");
  EXPECT_EQ(top.refs[3].target.node, "Index");
  // Top has a menu but no index marker, so its items must all stay menu references.
  EXPECT_TRUE(top.index_entries.empty());

  const auto inv = read_node(kInvoking.substr(kInvoking.find("\n\n") + 2));
  ASSERT_EQ(inv.refs.size(), 2u);
  EXPECT_EQ(inv.refs[0].target.manual, "other");
  EXPECT_EQ(inv.refs[0].target.node, "Top");
  EXPECT_EQ(inv.refs[1].label, "Label");
  EXPECT_EQ(inv.refs[1].target.node, "Index");

  const auto index = read_node(kIndex.substr(kIndex.find("\n\n") + 2));
  ASSERT_EQ(index.index_entries.size(), 3u);
  EXPECT_EQ(index.index_entries[0].text, "converting tabs to spaces");
  EXPECT_EQ(index.index_entries[1].text, "tabs");  // without its <1>
  EXPECT_EQ(index.index_entries[2].target.node, "Invoking xcmd");

  // Laid out: a target with a phrase is a link, the others plain text.
  const LinkFor link = [](const InfoTarget& t) -> std::optional<std::string> {
    if (t.manual.empty() && t.node == "Invoking xcmd") return std::string("Invoking xcmd");
    return std::nullopt;
  };
  // The link function knows one node of this manual only, so both references here come out as
  // plain text without bars. The tab after the four letters of xcmd becomes four spaces, up to
  // column 8. The text already has "See" before the first note, so no second one is added.
  const auto laid = node_lines(inv, link);
  const auto text = joined(laid.lines);
  EXPECT_NE(text.find("xcmd    converts tabs to spaces.  See (other)Top, and Label: Index."), std::string::npos)
      << text;
  const auto menu = joined(node_lines(top, link).lines);
  // A pair of bars marks a link. The "::" of the menu item is dropped, while the description after
  // it keeps its spacing.
  EXPECT_NE(menu.find("* |Invoking xcmd|     Running it."), std::string::npos) << menu;
  EXPECT_NE(menu.find("* Options: |Invoking xcmd|.  Its options."), std::string::npos) << menu;
  EXPECT_NE(menu.find("* Index\n"), std::string::npos) << menu;
  for (const auto& l : node_lines(top, link).lines) EXPECT_LE(l.size(), 78u) << l;
}

// The opening words take 33 columns and the run of x 60, together 93, and the runs of x and y with
// a space take 91. Neither pair fits in 78, so the text has to be broken at the spaces around the
// x run.
TEST(ZemcInfo, LongLinesAreWrappedAndBarsAreNoLinks) {
  const std::string body = "A plain | bar, then a long line: " + std::string(60, 'x') + " " + std::string(30, 'y') +
                           " (*note Invoking xcmd::).\n";
  const auto laid = node_lines(read_node(body), [](const InfoTarget&) { return std::string("Invoking xcmd"); });
  ASSERT_GE(laid.lines.size(), 2u);
  for (const auto& l : laid.lines) EXPECT_LE(l.size(), 78u) << l;
  // A bar in the manual's own text would be read as the start of a link, so it may not survive as
  // a bar.
  EXPECT_EQ(laid.lines[0].find('|'), std::string::npos) << laid.lines[0];
  // After an opening bracket the lead is a small "see", and the link has to stay whole on one line
  // although the text around it is wrapped.
  EXPECT_NE(joined(laid.lines).find("(see |Invoking xcmd|)."), std::string::npos) << joined(laid.lines);
}

TEST(ZemcInfo, PhrasesOfNodesAcrossManuals) {
  // Manual y has the same Top and Invoking xcmd nodes as x, so their names clash. Being second in
  // the list, y is the one that has to give way.
  std::vector<InfoManual> manuals = {info_manual_from("x", kWhole, {}),
                                     info_manual_from("y", kPreamble + kTop + kInvoking, {})};
  PhraseBook book;
  const InfoPlan plan(manuals, book, 0, {{"TABS", "TAB"}});
  // Takes the manual's place in the list, then the node's place in that manual: 0 is Top and 1 is
  // Invoking xcmd.
  const auto has = [&](std::size_t m, std::size_t n, const std::string& p) {
    const auto& list = plan.phrases(m, n);
    return std::find(list.begin(), list.end(), p) != list.end();
  };
  EXPECT_TRUE(has(0, 0, "X MANUAL"));
  EXPECT_TRUE(has(0, 0, "(X)"));
  EXPECT_TRUE(has(0, 1, "INVOKING XCMD"));
  // The second manual's node of the same name gets a name of its own.
  EXPECT_FALSE(has(1, 1, "INVOKING XCMD"));
  EXPECT_TRUE(has(1, 1, "(Y)INVOKING_XCMD"));
  // An empty manual name means the manual the reference stands in, here y, so the link must use
  // y's own phrase for the node. Apart from case it is the phrase checked above, with an
  // underscore for the space. Naming x from inside y gives the plain name, and an unknown manual
  // gives no link.
  EXPECT_EQ(plan.link(1, {"", "Invoking xcmd"}), "(y)Invoking_xcmd");
  EXPECT_EQ(plan.link(1, {"x", "Invoking xcmd"}), "Invoking xcmd");
  EXPECT_EQ(plan.link(0, {"nowhere", "Top"}), std::nullopt);
  // Index entries: stop words out, the preferred form, at most four words.
  EXPECT_TRUE(has(0, 1, "CONVERTING TAB SPACES"));
  // From "replacing every tab of a file by blanks" the words of, a and by are dropped. Five words
  // are left, and the fourth, FILE, is the last one kept, so BLANKS is cut off.
  EXPECT_TRUE(has(0, 1, "REPLACING EVERY TAB FILE"));
  const auto& syn = plan.synonyms();
  EXPECT_NE(std::find(syn.begin(), syn.end(), std::pair<std::string, std::string>("TABS", "TAB")), syn.end());

  std::size_t unknown = 0;
  const auto lines = plan.topic_lines(1, 1, unknown);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "(y)Invoking xcmd");
  // Both pointers of the node lead to Top, and a Top node is linked by its manual's phrase. The
  // preamble's dir entries are for (x), so y does not take "X manual" as its title.
  EXPECT_EQ(lines[1], "Up: |y manual|   Prev: |y manual|");
}

// The manuals of the base system, as installed here.
bool have_info(const std::vector<std::string>& manuals) {
  for (const auto& m : manuals) {
    // Each manual is looked up by itself, so one that is missing cannot be hidden by others that
    // are found.
    const auto found = find_info_manuals(info_directories(nullptr), {m});
    if (found.manuals.empty()) return false;
  }
  return true;
}

TEST(ZemcInfoImport, BaseSystemManuals) {
  if (!have_info({"coreutils", "find", "sed"})) GTEST_SKIP() << "the Info manuals of coreutils, find and sed are not installed";
  TempDir dir;
  const auto r = run_in(dir, kZemc + " import-info coreutils find sed -o INFO");
  ASSERT_EQ(r.status, 0) << r.err;
  // Manuals as they are really installed must read without a single warning, so the checks for
  // damage may not fire on sound files.
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  const auto check = run_in(dir, kZemc + " check INFO");
  EXPECT_EQ(check.status, 0) << check.out;

  const Base base(dir / "INFO");
  // Nodes are topics, by name; find's nodes come from its split parts.
  EXPECT_EQ(base.first_line("EXPAND INVOCATION"), "(coreutils)expand invocation");
  EXPECT_EQ(base.first_line("INVOKING FIND"), "(find)Invoking find");
  EXPECT_EQ(base.first_line("FIND MANUAL"), "(find)Top");
  // A manual's top node can be opened by the bracketed name as well as by the "MANUAL" phrase used
  // for find above.
  EXPECT_EQ(base.first_line("(SED)"), "(sed)Top");
  // Menus, cross references and the node pointers are links.
  const auto top = joined(base.topic("COREUTILS MANUAL"));
  EXPECT_NE(top.find("* |Introduction|"), std::string::npos) << top;
  const auto expand = joined(base.topic("EXPAND INVOCATION"));
  EXPECT_NE(expand.find("Prev: |tr invocation|"), std::string::npos) << expand;
  EXPECT_NE(expand.find("Also see |Common options|."), std::string::npos) << expand;
  const auto index = joined(base.topic("INFO MANUAL"));
  EXPECT_NE(index.find("|find manual|"), std::string::npos) << index;

  // An index entry is a phrase of the node it points at (its words in the
  // forms the base keeps), and a question in its words opens that node.
  const auto a = run_in(dir, kZem + " --ask 'converting tabs to spaces'");
  EXPECT_EQ(a.status, 0) << a.err;
  // The answer starts with the phrase that matched, and the title of the node it opened follows on
  // a line of its own.
  EXPECT_TRUE(a.out.starts_with("CONVERTING TABS SPACE")) << a.out;
  EXPECT_NE(a.out.find("\n(coreutils)expand invocation\n"), std::string::npos) << a.out;
}

// A manual of two programs: each dir entry names the node of one, whose
// sub-node (by its Up pointer) has entries of its own; one entry points
// into another manual, one is an option's, one belongs to the manual as
// a whole.
std::string two_program_manual() {
  // The header gives only Node and Up, so Up is all that ties Xcmd options to Invoking xcmd apart
  // from the menu there.
  const auto node = [](const std::string& name, const std::string& up, const std::string& body) {
    return std::string(1, US) + "\nFile: x.info,  Node: " + name + ",  Up: " + up + "\n\n" + body;
  };
  return "This is x.info.\n\nSTART-INFO-DIR-ENTRY\n* X manual: (x).     Doing x.\n"
         "* xcmd: (x)Invoking xcmd.  Running xcmd.\n* ycmd: (x)Invoking ycmd.  Running ycmd.\n"
         "END-INFO-DIR-ENTRY\n" +
         node("Top", "(dir)",
              "X\n*\n\n* Menu:\n\n* Invoking xcmd::\n* Invoking ycmd::\n* General::\n* Index::\n") +
         node("Invoking xcmd", "Top", "xcmd\n====\n\nIt runs.\n\n* Menu:\n\n* Xcmd options::\n") +
         node("Xcmd options", "Invoking xcmd", "Its options.\n") +
         node("Invoking ycmd", "Top", "ycmd\n====\n\nIt runs too, and wobbles the gizmos.\n") +
         node("General", "Top", "About x.\n") +
         node("Index", "Top",
              "Index\n*****\n\n" + std::string("\0\b[index\0\b]\n", 12) +
                  "* Menu:\n\n"
                  "* squeezing blank lines:              Xcmd options.    (line 1)\n"
                  "* --quiet:                            Invoking xcmd.   (line 3)\n"
                  "* frobnicating widgets:               Invoking ycmd.   (line 3)\n"
                  "* converting tabs to spaces:          Invoking xcmd.   (line 3)\n"
                  "* general matters:                    General.         (line 1)\n"
                  "* borrowed words:                     (other)Invoking xcmd.  (line 1)\n\n");
}

// An entry belongs to a program when its target is the program's node or lies below it. The
// expected lists follow the order of the index, which is why the sub-node's "squeezing blank
// lines" comes before the entry of xcmd's own node.
TEST(ZemcInfo, AProgramTakesTheIndexEntriesAndTextOfItsNodeAndTheNodesBelow) {
  const std::vector<InfoManual> manuals = {info_manual_from("x", two_program_manual(), {})};
  const struct {
    const char* program;
    std::vector<std::string> entries;
    std::vector<std::string> text;  // its text's lines that are not blank, headings or menus
  } cases[] = {
      // Its sub-node's entry too; not the option's, another program's or
      // the one pointing into another manual.
      {"xcmd", {"squeezing blank lines", "converting tabs to spaces"}, {"It runs.", "Its options."}},
      {"ycmd", {"frobnicating widgets"}, {"It runs too, and wobbles the gizmos."}},
      // The manual of that name from its top, less the programs' nodes
      // (and the index node's text).
      {"x", {"general matters"}, {"X", "About x."}},
      {"X", {"general matters"}, {"X", "About x."}},
      {"zcmd", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(program_index_entries(c.program, manuals), c.entries) << c.program;
    std::vector<std::string> text;
    // Drops blank lines, menu lines, underlines of stars or equals signs, and the two program
    // headings. The heading X passes the filter, so it shows up in the text expected for the
    // manual.
    for (const auto& line : program_text(c.program, manuals))
      if (!line.empty() && !line.starts_with("*") && !line.starts_with("=") && line != "xcmd" && line != "ycmd")
        text.push_back(line);
    EXPECT_EQ(text, c.text) << c.program;
  }
  // A program named by a dir entry starts at that entry's node; a name that matches only the
  // manual starts at its Top.
  EXPECT_EQ(program_node("xcmd", manuals)->node, "Invoking xcmd");
  EXPECT_EQ(program_node("x", manuals)->node, "Top");
}

// Words of the page that share a stem with a word of the entry are added after it in capitals,
// each once: delete occurs twice on the page but is added once. SORT comes before SORTED although
// the page has sorted first. An entry with no related word on the page is returned unchanged.
TEST(ZemcInfo, IndexEntriesTakeThePageFormsOfTheirWords) {
  const std::vector<std::string> lines = {"  -d, --delete", "         delete the characters; sorted output",
                                          "  it sets a sort key"};
  const struct {
    const char* entry;
    const char* with;
  } cases[] = {
      {"deleting characters", "deleting characters DELETE"},  // not the plural CHARACTERS
      {"sorting the output", "sorting the output SORT SORTED"},
      {"frobnicating", "frobnicating"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(entries_in_page_forms({c.entry}, lines), std::vector<std::string>{c.with}) << c.entry;
}

// import-man on two made-up pages beside the manual, found through
// INFOPATH: a question in the words of a program's index entry, or of its
// node's text, finds its page, whose own text lacks them, and not the
// other program's; the longer entries are the page's phrases.
TEST(ZemcInfoImport, AManualPageIsFoundByItsProgramsIndexEntriesAndText) {
  TempDir dir;
  std::filesystem::create_directories(dir / "man/man1");
  std::filesystem::create_directories(dir / "info");
  for (const char* name : {"xcmd", "ycmd"}) {
    std::string upper = name;
    // The shift works because the names are all lower-case letters: x is 120, and 120 - 97 + 65
    // gives 88, which is X. The cast is needed because the sum is an int.
    for (auto& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
    // The two pages differ only in their names, so whatever ranks one above the other for the
    // questions below has to come from the Info manual.
    dir.write(std::string("man/man1/") + name + ".1",
              ".TH " + upper + " 1\n.SH NAME\n" + name + " \\- process the files\n.SH DESCRIPTION\nIt reads files.\n");
  }
  dir.write("info/x.info", two_program_manual());
  // Both variables are set for the import command alone, so it reads the made-up pages and manual
  // and not those installed on the system. The paths are quoted for the shell.
  const std::string env = "MANPATH=" + quoted((dir / "man").string()) + " INFOPATH=" + quoted((dir / "info").string());
  const auto ranked = [&](const std::string& question, const std::string& base) {
    return run_in(dir, kZem + " --ask --list " + quoted(question) + " " + base).out;
  };
  // When the list has no newline, find gives npos and substr returns the whole string, so a
  // one-line or empty answer works too.
  const auto first = [](const std::string& list) { return list.substr(0, list.find('\n')); };
  const auto with = run_in(dir, env + " " + kZemc + " import-man -o WITH");
  ASSERT_EQ(with.status, 0) << with.err;
  // The same pages imported without Info serve as the control: a question that finds its page in
  // WITH and not in WITHOUT owes that to the manual.
  ASSERT_EQ(run_in(dir, env + " " + kZemc + " import-man --no-info -o WITHOUT").status, 0);
  EXPECT_EQ(run_in(dir, kZemc + " check WITH").status, 0);

  const auto squeeze = ranked("squeezing blank lines", "WITH");
  EXPECT_NE(first(squeeze).find(" xcmd(1) "), std::string::npos) << squeeze;
  EXPECT_EQ(squeeze.find("ycmd(1)"), std::string::npos) << squeeze;
  const auto widgets = ranked("frobnicating widgets", "WITH");
  EXPECT_NE(first(widgets).find(" ycmd(1) "), std::string::npos) << widgets;
  EXPECT_EQ(widgets.find("xcmd(1)"), std::string::npos) << widgets;
  EXPECT_EQ(ranked("squeezing blank lines", "WITHOUT").find("xcmd(1)"), std::string::npos);
  // No index entry has these words. They occur only in the text of ycmd's node, as "wobbles the
  // gizmos", so this checks the text and the matching of a different word form.
  const auto gizmos = ranked("wobble the gizmos", "WITH");
  EXPECT_NE(first(gizmos).find(" ycmd(1) "), std::string::npos) << gizmos;
  EXPECT_EQ(gizmos.find("xcmd(1)"), std::string::npos) << gizmos;
  EXPECT_EQ(ranked("wobble the gizmos", "WITHOUT").find("ycmd(1)"), std::string::npos);

  // An entry of three content words or more is a phrase of the page too;
  // a shorter one is not.
  const Base base(dir / "WITH");
  EXPECT_TRUE(base.first_line("SQUEEZING BLANK LINES").starts_with("XCMD(1)")) << base.first_line("SQUEEZING BLANK LINES");
  // "converting tabs to spaces" has four words, but "to" does not count, which leaves the three
  // that are needed.
  EXPECT_TRUE(base.first_line("CONVERTING TABS SPACES").starts_with("XCMD(1)"));
  // Two content words are too few for a phrase, yet the ranked question above still finds ycmd's
  // page by them.
  EXPECT_TRUE(base.topic("FROBNICATING WIDGETS").empty());
  EXPECT_TRUE(Base(dir / "WITHOUT").topic("SQUEEZING BLANK LINES").empty());
}

}  // namespace

