// The full-text index: the word rules both sides share, the index zemc
// writes as read back, the ranking by fields, thesaurus and priors, its
// merge with the phrase ranking, and a damaged index, which costs the
// ranking by text and nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "app/ranked_question.h"
#include "core/tasks.h"
#include "core/text_index_writer.h"
#include "app/maincycle.h"
#include "query/text_index.h"
#include "query/text_rank.h"
#include "query/word_filter.h"
#include "query/word_rules.h"
#include "query_rig.h"
#include "ftx_bytes.h"
#include "zemc_source.h"

namespace zem {
namespace {

using testing::lexicon_at;
using testing::older_version;
using testing::QueryRig;

TEST(WordRules, TopicTextAndQuestionMeetOnTheSameTerms) {
  const WordRules rules({{"FOLDER", "DIRECTORY"}, {"FOLDERS", "DIRECTORIES"}});
  struct Case {
    const char* text;      // as a topic has it
    const char* question;  // as someone types it
    std::vector<std::string> terms;
  };
  const Case cases[] = {
      {"Lists directories", "list directory", {"LIST", "DIRECTORY"}},
      {"kills processes", "kill a process", {"KILL", "PROCESS"}},
      {"the caches", "cache", {"CACHE"}},
      {"matches", "match", {"MATCH"}},
      {"boxes", "box", {"BOX"}},
      {"removes files", "How do I remove a file?", {"REMOVE", "FILE"}},
      // Short words, and endings that are no plural, keep their S.
      {"ls ps", "LS PS", {"LS", "PS"}},
      {"status of the bus", "status bus", {"STATUS", "BUS"}},
      {"process access", "processes access", {"PROCESS", "ACCESS"}},
      {"an alias", "aliases", {"ALIAS"}},
      // The base's synonyms apply on both sides; words are cut at any
      // character that is no letter or digit.
      {"each directory", "folders", {"DIRECTORY"}},
      {"statuses", "status", {"STATUS"}},
      {"uses cases", "use case", {"USE", "CASE"}},
      {"apt-get x86_64", "apt get x86 64", {"APT", "GET", "X86", "64"}},
      // Words that name commands are no common words.
      {"which who at", "which who at", {"WHICH", "WHO", "AT"}},
  };
  // Short forms typed without their apostrophe are common words too.
  EXPECT_EQ(rules.terms("whats the size, I dont know"), (std::vector<std::string>{"SIZE", "KNOW"}));
  for (const Case& c : cases) {
    const auto text = rules.terms(c.text);
    const auto question = rules.terms(c.question);
    for (const auto& t : c.terms) {
      EXPECT_NE(std::find(text.begin(), text.end(), t), text.end()) << c.text << " lacks " << t;
      EXPECT_NE(std::find(question.begin(), question.end(), t), question.end()) << c.question << " lacks " << t;
    }
    for (const auto& t : question)
      EXPECT_NE(std::find(text.begin(), text.end(), t), text.end()) << c.question << ": " << t << " not in " << c.text;
  }
}

// A base from a help source, its text index read back.
struct Indexed {
  zemc::testing::Built built;
  std::optional<TextIndex> index;
  WordRules rules;
};

// What an importer sets beside the text (a prior, item lines, a title
// and summary) is set on the parsed topics by `imported`.
using Imported = std::function<void(std::vector<zemc::Topic>&)>;

Indexed index_source(const std::string& source, const std::string& thesaurus = {}, const Imported& imported = {}) {
  Indexed x;
  zemc::testing::Sources s{{{"main.zh", source}}};
  auto parsed = s.parse();
  std::vector<zemc::Diagnostic> errors;
  zemc::parse_thesaurus(thesaurus, 0, parsed.source.thesaurus, errors);
  EXPECT_TRUE(errors.empty());
  if (imported) imported(parsed.source.topics);
  x.built.parsed = parsed;
  x.built.compiled = zemc::compile(parsed.source);
  EXPECT_TRUE(x.built.compiled.errors.empty());
  const std::string& bytes = *x.built.compiled.content.textindex;
  std::string why;
  x.index = TextIndex::from(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), why);
  EXPECT_TRUE(x.index) << why;
  EXPECT_FALSE(x.index->verify());
  x.rules = WordRules(x.built.compiled.content.synonyms);
  return x;
}

// The titles of the topics a question reaches, best first.
std::vector<std::string> ranked(const Indexed& x, const std::string& question) {
  std::vector<std::string> out;
  for (const TextScore& s : rank_text(*x.index, question_terms(*x.index, x.rules, question)))
    out.push_back(x.index->topic(s.topic).phrase);
  return out;
}

const std::string kTopics =
    "@topic deep\n"
    "Deep\n"
    "\n"
    "Something else entirely, said at length about other things.\n"
    "More words here, and more, and more of them again.\n"
    "Only here, far down, does it mention the archive.\n"
    "@topic named\n"
    "Named: makes an archive\n"
    "\n"
    "Other words fill the rest of this topic at some length too.\n"
    "@topic usage\n"
    "Usage: estimate file space usage\n"
    "\n"
    "Summarise the space each directory takes on the disk.\n";

TEST(TextIndex, ReadsBackWhatZemcWrote) {
  const Indexed x = index_source(kTopics);
  ASSERT_EQ(x.index->topics(), 3u);
  const TextTopic t = x.index->topic(2);
  EXPECT_EQ(t.title, "");  // none of its own: listed by the phrase that finds it
  EXPECT_EQ(t.phrase, "USAGE");
  EXPECT_EQ(t.snippet, "Usage: estimate file space usage");
  EXPECT_EQ(t.topic.first_line, 9);
  EXPECT_EQ(x.index->topic_at(9), 2u);
  EXPECT_FALSE(x.index->topic_at(10));
  EXPECT_TRUE(x.index->has("ARCHIVE"));
  EXPECT_TRUE(x.index->has("DIRECTORY"));
  EXPECT_FALSE(x.index->has("THE"));  // a common word
  EXPECT_EQ(x.index->find("ARCHIVE").count, 2u);
}

// The writer counts a term in each field and topic it stands in, and
// lists topics by first line whatever order they come in.
TEST(TextIndex, ATermCountsWhereverItStandsAndTopicsGoByFirstLine) {
  zemc::IndexedTopic later, earlier;
  later.topic = {5, 2};
  later.text[kFieldLead] = "copy files\ncopy files";
  later.text[kFieldRest] = "copy files here";
  earlier.topic = {1, 4};
  earlier.text[kFieldRest] = "copy files\nmove files";
  std::string why;
  const auto bytes = zemc::text_index_bytes({later, earlier}, WordRules(), {});
  const auto index = TextIndex::from(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), why);
  ASSERT_TRUE(index) << why;
  ASSERT_EQ(index->topics(), 2u);
  EXPECT_EQ(index->topic(0).topic.first_line, 1);
  EXPECT_EQ(index->lengths(0)[kFieldRest], 4u);
  EXPECT_EQ(index->lengths(1)[kFieldLead], 4u);
  EXPECT_EQ(index->lengths(1)[kFieldRest], 3u);
  struct Want {
    const char* term;
    std::uint32_t topic;
    std::uint8_t lead, rest;
  };
  const std::vector<std::vector<Want>> wanted = {
      {{"COPY", 0, 0, 1}, {"COPY", 1, 2, 1}},
      {{"FILE", 0, 0, 2}, {"FILE", 1, 2, 1}},
      {{"HERE", 1, 0, 1}},
      {{"MOVE", 0, 0, 1}},
  };
  for (const auto& list : wanted) {
    SCOPED_TRACE(list.front().term);
    const auto found = index->find(list.front().term);
    ASSERT_EQ(found.count, list.size());
    for (std::uint32_t k = 0; k < found.count; ++k) {
      const TextPosting p = index->posting(found.first + k);
      EXPECT_EQ(p.topic, list[k].topic);
      EXPECT_EQ(p.tf[kFieldLead], list[k].lead);
      EXPECT_EQ(p.tf[kFieldRest], list[k].rest);
    }
  }
}

// Runs of topics gathered by writers of their own and joined give the
// bytes one writer gives them all: terms met in one run, in several, in
// another order, and a run with no topic.
TEST(TextIndex, WritersJoinedWriteWhatOneWriterWrites) {
  const char* texts[] = {"copy files", "move files here", "", "here copy again", "unique word", "files files"};
  std::vector<zemc::IndexedTopic> topics;
  for (std::int32_t i = 0; i < 6; ++i) {
    zemc::IndexedTopic t;
    t.topic = {1 + 3 * i, 3};
    t.title = "topic " + std::to_string(i);
    t.text[kFieldLead] = texts[static_cast<std::size_t>(i)];
    t.text[kFieldRest] = texts[static_cast<std::size_t>(5 - i)];
    topics.push_back(std::move(t));
  }
  const WordRules rules;
  const auto one = zemc::text_index_bytes(topics, rules, {});
  for (const std::vector<std::size_t>& runs : {std::vector<std::size_t>{1, 5}, {2, 2, 2}, {3, 0, 3}, {1, 1, 1, 1, 1, 1}}) {
    SCOPED_TRACE(::testing::PrintToString(runs));
    zemc::TextIndexWriter writer(rules);
    std::vector<zemc::TextIndexWriter> later;
    std::size_t next = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      zemc::TextIndexWriter run(rules);
      for (std::size_t k = 0; k < runs[r]; ++k) (r == 0 ? writer : run).add(topics[next++]);
      if (r > 0) later.push_back(std::move(run));
    }
    writer.append(std::move(later));
    EXPECT_EQ(writer.bytes({}), one);
  }
}

TEST(TextRanking, FieldsWeighTheWordWhereItStands) {
  const Indexed x = index_source(kTopics);
  // In the naming line it beats the same word deep in the text.
  EXPECT_EQ(ranked(x, "archive"), (std::vector<std::string>{"NAMED", "DEEP"}));
  // A word of the first paragraph reaches its topic, plurals folded.
  EXPECT_EQ(ranked(x, "directories"), std::vector<std::string>{"USAGE"});
  EXPECT_TRUE(ranked(x, "how do I").empty());

  // The same text twice: where its lines are an item (an option and what
  // it does), a word there says more than deep in the text, and less than
  // in the naming line.
  const std::string twice =
      "@topic named\n"
      "Named: makes an archive\n"
      "@topic plain\n"
      "Plain\n"
      "\n"
      "A first paragraph on other things.\n"
      "\n"
      "  -a, --all\n"
      "      take each archive as well\n"
      "@topic option\n"
      "Option\n"
      "\n"
      "A first paragraph on other things.\n"
      "\n"
      "  -a, --all\n"
      "      take each archive as well\n";
  const auto marked = [](std::vector<zemc::Topic>& t) { t[2].items = {false, false, false, false, true, true}; };
  EXPECT_EQ(ranked(index_source(twice, {}, marked), "archive"),
            (std::vector<std::string>{"NAMED", "OPTION", "PLAIN"}));
}

TEST(TextRanking, ThesaurusReachesTheWordsOfTheTopicsBelowATypedWord) {
  const std::string source =
      "@topic remove\n"
      "Remove: unlink files\n"
      "@topic erase\n"
      "Erase: wipe a disk\n"
      "@topic super\n"
      "Superuser: run as the superuser\n";
  const Indexed x = index_source(source, "delete = remove, unlink  # as manual pages say it\n"
                                        "become root = superuser\n");
  EXPECT_EQ(ranked(x, "delete a file"), std::vector<std::string>{"REMOVE"});
  EXPECT_EQ(ranked(x, "how do I become root"), std::vector<std::string>{"SUPER"});
  // Both words of a run must stand together: root alone means nothing here.
  EXPECT_TRUE(ranked(x, "root").empty());
  // The typed word weighs more than what the thesaurus adds.
  const Indexed y = index_source(source, "erase = remove\n");
  EXPECT_EQ(ranked(y, "erase"), (std::vector<std::string>{"ERASE", "REMOVE"}));
}

TEST(TextRanking, AnExpansionSaysNoMoreThanTheWordItStandsFor) {
  // Every topic prints; only one writes. Print tells almost nothing here,
  // and neither may write, which it stands for: the topic named by the
  // typed word stays first.
  const std::string source =
      "@topic print\n"
      "Print: print a page\n"
      "@topic write\n"
      "Write: write a page\n"
      "\n"
      "It can print it too.\n"
      "@topic other\n"
      "Other: other pages\n"
      "\n"
      "It can print them too.\n";
  const Indexed x = index_source(source, "print = write\n");
  EXPECT_EQ(ranked(x, "print").front(), "PRINT");
  // A word the topics seldom use keeps its expansion's full weight.
  const Indexed y = index_source(source, "scribble = write\n");
  EXPECT_EQ(ranked(y, "scribble"), std::vector<std::string>{"WRITE"});
}

TEST(TextRanking, ASummaryThatSaysTheQuestionCountsMore) {
  const std::string source =
      "@topic listing\n"
      "Listing: list directory contents\n"
      "\n"
      "Sort lines of output by name, sort them by time, sort them by size,\n"
      "sort the lines again, and sort lines in reverse.\n"
      "@topic sorter\n"
      "Sorter: sort lines of text files\n"
      "@topic other\n"
      "Other: count the lines\n";
  // The first two as an importer makes them, with a title and a summary
  // line; the last is written, its first line no summary written for it.
  const Indexed x = index_source(source, {}, [](std::vector<zemc::Topic>& t) {
    t[0].title = "listing(1)";
    t[1].title = "sorter(1)";
  });
  const auto terms = question_terms(*x.index, x.rules, "sort lines");
  const auto plain = rank_text(*x.index, terms);
  auto favoured = plain;
  favour_summaries(*x.index, x.rules, terms, term_weights(*x.index, terms), favoured);
  ASSERT_EQ(favoured.size(), plain.size());
  EXPECT_EQ(x.index->topic(favoured[0].topic).phrase, "SORTER");
  for (const TextScore& p : plain) {
    for (const TextScore& f : favoured) {
      if (p.topic != f.topic) continue;
      const std::string phrase = x.index->topic(p.topic).phrase;
      if (phrase == "SORTER")
        EXPECT_GT(f.score, p.score);
      else
        EXPECT_DOUBLE_EQ(f.score, p.score) << phrase;  // says none of the question; no summary
    }
  }
}

TEST(TextRanking, AMenuLineDescribesTheTopicItLinksTo) {
  const std::string source =
      "@topic archives\n"
      "Archives\n"
      "\n"
      "  |Unpack|    take the files out of an archive\n"
      "  |Pack|      put several into one\n"
      "  |Unpack| or |Pack| handles tarballs\n"
      "  See |Unpack| to open zips.\n"
      "  |Archives|  this very list, reordered\n"
      "@topic unpack\n"
      "Unpack\n"
      "\n"
      "Run the right tool for the kind.\n"
      "@topic pack\n"
      "Pack\n"
      "\n"
      "Choose a format first.\n";
  const Indexed x = index_source(source);
  // Its menu line's words stand in the lead of the topic linked to, above
  // the list that holds them deep in its text.
  EXPECT_EQ(ranked(x, "take the files out"), (std::vector<std::string>{"UNPACK", "ARCHIVES"}));
  // No menu line: two links, one not at the start, one to the list itself.
  for (const char* q : {"tarballs", "open zips", "reordered"})
    EXPECT_EQ(ranked(x, q), std::vector<std::string>{"ARCHIVES"}) << q;
}

TEST(TextRanking, PriorsBreakNearTiesOnly) {
  const std::string source =
      "@topic one\n"
      "One\n"
      "\n"
      "Later on it may compress a file.\n"
      "@topic two\n"
      "Two\n"
      "\n"
      "Later on it may compress a file.\n"
      "@topic compress\n"
      "Compress: compress a file\n";
  EXPECT_EQ(ranked(index_source(source), "compress"), (std::vector<std::string>{"COMPRESS", "ONE", "TWO"}));
  // Equal texts: the prior decides.
  const auto priors = [](std::vector<double> p) {
    return [p](std::vector<zemc::Topic>& t) {
      for (std::size_t i = 0; i < p.size(); ++i) t[i].prior = p[i];
    };
  };
  EXPECT_EQ(ranked(index_source(source, {}, priors({-1, 0, 0})), "compress"),
            (std::vector<std::string>{"COMPRESS", "TWO", "ONE"}));
  // The word where it tells more is not outweighed by the lowest prior
  // against the highest.
  EXPECT_EQ(ranked(index_source(source, {}, priors({1, 1, -1})), "compress")[0], "COMPRESS");
}

TEST(TextRanking, ASlipOfAWordOnlyTheTextHoldsIsTakenForIt) {
  // CHANGE in a hundred topics, CHAGE in two, PASSWORD in a hundred and
  // the slip PASWORD in one, SORT in three, PORT in two.
  std::string source =
      "@topic room\nRoom to spare; chage it.\n@topic ports\nSort the port list; chage.\n@topic slip\nA pasword.\n";
  for (int n = 0; n < 100; ++n)
    source += "@topic t" + std::to_string(n) + "\nChange the password" + (n < 2 ? ", sort it, port it" : "") + ".\n";
  const Indexed x = index_source(source);
  const struct {
    const char* typed;
    const char* term;  // empty: none
  } cases[] = {
      {"rooom", "ROOM"},          // the one term a slip away
      {"chnage", "CHANGE"},       // used fifty times as often as CHAGE
      {"pasword", "PASSWORD"},    // one topic's slip, against a word a hundred use
      {"chage", ""},              // two topics use it: CHANGE in fifty times as many, not a hundred
      {"sport", ""},              // SORT and PORT: neither stands out
      {"room", ""},               // the index has it in one topic, and nothing near is common
      {"rom", ""},                // too short to tell
      {"xyzzy", ""},              // nothing near
  };
  for (const auto& c : cases) EXPECT_EQ(text_slip(*x.index, x.rules, c.typed), c.term) << c.typed;
}

// A task reaches its topic in words the topic never uses, above a topic
// that says them in passing; a name that is no topic's phrase is an error.
TEST(Tasks, ReachTheirTopicByItsPhrase) {
  const std::string source =
      "@topic copy files\n@phrase cp\nCopy: copy files and directories\n\nCopies each file named.\n"
      "@topic paper\nPaper\n\nA document can be a duplicate of another, said in passing.\n";
  std::vector<zemc::Task> tasks;
  std::vector<zemc::Diagnostic> errors;
  zemc::parse_tasks("copy  FILES: duplicate a document\ncp: make a spare of a folder\nnope: x\n", 0, tasks, errors);
  ASSERT_TRUE(errors.empty());
  const Indexed x = index_source(source, {}, [&](std::vector<zemc::Topic>& topics) {
    zemc::HelpSource s;
    s.topics = std::move(topics);
    zemc::add_topic_tasks(tasks, s, errors);
    topics = std::move(s.topics);
  });
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].where.line, 3u);
  EXPECT_EQ(errors[0].message, "no topic has the phrase \"NOPE\"");
  for (const char* q : {"duplicate a document", "spare folder"}) {
    const auto r = ranked(x, q);
    ASSERT_FALSE(r.empty()) << q;
    EXPECT_EQ(r.front(), "COPY FILES") << q;
  }
}

TEST(Thesaurus, ErrorsNameTheLine) {
  std::vector<zemc::ThesaurusEntry> entries;
  std::vector<zemc::Diagnostic> errors;
  zemc::parse_thesaurus(
      "# comment\n\nfolder = directory, in, dir\nno equals sign\n = x\nhow = \nx = a, ,b\nthe = directory\n", 0,
      entries, errors);
  // Common words alone (in; the) find nothing: left out, no error.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].words, "folder");
  EXPECT_EQ(entries[0].means, (std::vector<std::string>{"directory", "dir"}));
  std::vector<std::uint32_t> lines;
  for (const auto& e : errors) lines.push_back(e.where.line);
  EXPECT_EQ(lines, (std::vector<std::uint32_t>{4, 5, 6, 7}));
}

TEST(Thesaurus, TheOneZemcCarriesReadsWithoutErrors) {
  std::vector<zemc::ThesaurusEntry> entries;
  std::vector<zemc::Diagnostic> errors;
  zemc::parse_thesaurus(zemc::builtin_thesaurus(), 0, entries, errors);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
  EXPECT_FALSE(entries.empty());
}

// A base on disk with a text index, asked through the prompt's engine.
class Merged : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string source =
        "@topic copy files\n"
        "@phrase copy\n"
        "Copy: copy files and directories\n"
        "\n"
        "Copies each file named to the target.\n"
        "@topic disk usage\n"
        "@phrase usage\n"
        "Usage: estimate file space usage\n"
        "\n"
        "Summarise the space each file takes on the disk.\n"
        "@topic free\n"
        "Free: report file system space\n"
        "\n"
        "Shows how much room is left on each mounted disk.\n";
    const auto b = zemc::testing::build_text(source);
    ASSERT_TRUE(b.errors.empty());
    content = b.compiled.content;
  }
  void open() {
    rig.database(content);
    rig.app.config.settings.SEARCH = 1;
  }
  Decision ask(const std::string& question) {
    rig.app.query.askline = question;
    normalise(rig.app.query);
    return decide(rig.app);
  }
  std::vector<std::string> titles(const Decision& d) {
    std::vector<std::string> out;
    for (const auto& c : d.choices) out.push_back(c.title);
    return out;
  }

  DatabaseContent content;
  QueryRig rig;
};

TEST_F(Merged, AWholePhraseStillOpensAtOnce) {
  open();
  const Decision d = ask("copy files");
  EXPECT_EQ(d.kind, Decision::Kind::kTopic);
  ASSERT_FALSE(d.choices.empty());
  EXPECT_EQ(d.choices[0].phrase, "COPY FILES");
  EXPECT_EQ(d.choices[0].snippet, "Copy: copy files and directories");
}

TEST_F(Merged, WordsNoPhraseHoldsReachTopicsByTheirText) {
  open();
  // No phrase holds "room" or "mounted": without the index nothing answers.
  const Decision d = ask("how much room is left on a mounted disk");
  ASSERT_FALSE(d.choices.empty());
  EXPECT_EQ(d.choices[0].title, "FREE");
  EXPECT_TRUE(d.index_problem.empty());
  // A phrase word and the text together: both rankings count.
  EXPECT_EQ(titles(ask("usage of the disk space")).front(), "DISK USAGE");
}

TEST_F(Merged, WordsTheBaseLacksLeaveTheTextOutOnlyWhenTheyAreHalfTheQuestion) {
  open();
  const struct {
    const char* question;
    const char* first;  // empty: nothing answers
  } cases[] = {
      {"how much room is left on a mounted disk tomorrow", "FREE"},  // one unknown word among four
      {"room xyzzy", ""},                                           // half the question unknown
      {"rooom left", "FREE"},                                       // a slip of a word only the text holds
      {"xyzzy", ""},
  };
  for (const auto& c : cases) {
    const auto t = titles(ask(c.question));
    EXPECT_EQ(t.empty() ? "" : t.front(), c.first) << c.question;
  }
}

// "use" is no phrase word; the lexicon finds it by its stem as USING,
// which only the first topic's phrase holds, while the text of every
// topic says "use". Counted as USING it would outweigh KEY in the phrases
// and add the first topic's phrase to the text question beside the typed
// word.
TEST_F(Merged, AWordFoundByItsStemTellsNoMoreThanTheWordTyped) {
  const auto b = zemc::testing::build_text(
      "@topic using zem\n"
      "@phrase using zem\n"
      "Asking zem and reading its answers.\n"
      "\n"
      "Use plain words; use the arrows to scroll.\n"
      "@topic zem key\n"
      "@phrase zem key\n"
      "The keys of zem at a glance.\n"
      "\n"
      "Use Enter to ask and Esc to leave.\n"
      "@topic ssh key\n"
      "@phrase ssh key\n"
      "A key to log in without a password.\n"
      "\n"
      "Use ssh-keygen to make one.\n"
      "@topic copy\n"
      "@phrase copy\n"
      "Copying files.\n"
      "\n"
      "Use cp to copy a file.\n");
  ASSERT_TRUE(b.errors.empty());
  content = b.compiled.content;
  open();
  EXPECT_EQ(titles(ask("which keys can i use in zem")).front(), "ZEM KEY");
  // The found form still answers where the typed word says as much.
  EXPECT_EQ(titles(ask("zem used")).front(), "USING ZEM");
}

TEST_F(Merged, WithoutAnIndexThePhrasesAloneAnswerAsBefore) {
  content.textindex.reset();
  open();
  EXPECT_TRUE(ask("how much room is left on a mounted disk").choices.empty());
  const Decision d = ask("usage");
  EXPECT_EQ(d.kind, Decision::Kind::kTopic);
  EXPECT_EQ(titles(d), std::vector<std::string>{"USAGE"});
  EXPECT_TRUE(d.index_problem.empty());
}

TEST_F(Merged, ADamagedIndexCostsTheTextRankingAndIsToldOnce) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* told;  // part of what the user is told
  };
  const Case cases[] = {
      {"truncated", [](std::string& b) { b.resize(b.size() / 2); }, "cut short"},
      {"header only", [](std::string& b) { b.resize(10); }, "cut short"},
      {"empty", [](std::string& b) { b.clear(); }, "cut short"},
      {"not an index", [](std::string& b) { b[0] = 'X'; }, "not a text index"},
      {"grown", [](std::string& b) { b += "extra"; }, "beyond its end"},
      {"counts wrong", [](std::string& b) { b[16] = '\x7f'; }, "do not fill"},
      // Sections that fill the file but lead nowhere: every reference is
      // checked where it is followed, and the answer is still given.
      {"references wild", [](std::string& b) {
         for (std::size_t i = kFtxHeaderSize; i < lexicon_at(b); i += 7) b[i] = '\xff';
       }, nullptr},
      // The lexicon's section: its header is checked when the index is
      // opened, its tables where they are followed.
      {"no word list where it says", [](std::string& b) { b[lexicon_at(b)] = 'X'; }, "no word list"},
      {"word list cut short", [](std::string& b) {
         const std::size_t at = lexicon_at(b);
         b[56] = static_cast<char>(kLexHeaderSize - 1);
         b[57] = b[58] = b[59] = 0;
         b.resize(at + kLexHeaderSize - 1);
         const auto size = static_cast<std::uint32_t>(b.size());
         std::memcpy(b.data() + 12, &size, sizeof size);
       }, "cut short"},
      {"word list counts wrong", [](std::string& b) { b[lexicon_at(b) + 12] ^= 0x40; }, "do not fill"},
      {"word list references wild", [](std::string& b) {
         for (std::size_t i = lexicon_at(b) + kLexHeaderSize; i < b.size(); i += 5) b[i] = '\xff';
       }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QueryRig fresh;
    DatabaseContent damaged = content;
    c.damage(*damaged.textindex);
    fresh.database(damaged);
    fresh.app.config.settings.SEARCH = 1;
    fresh.app.query.askline = "usage";
    normalise(fresh.app.query);
    const Decision d = decide(fresh.app);
    // The phrase answers as it would without the index.
    ASSERT_FALSE(d.choices.empty());
    EXPECT_EQ(d.choices[0].topic.first_line, 4);
    if (c.told) {
      EXPECT_NE(d.index_problem.find("HELP.FTX"), std::string::npos) << d.index_problem;
      EXPECT_NE(d.index_problem.find(c.told), std::string::npos) << d.index_problem;
      // Once: the next question is not told again.
      fresh.app.query.askline = "copy";
      normalise(fresh.app.query);
      EXPECT_TRUE(decide(fresh.app).index_problem.empty());
    }
  }
}

// An index an older zemc wrote: without the field of a manual's text
// (version 4), without the field of index entries too (version 3),
// without the field of item lines too (version 2), and without the
// lexicon as well (version 1), which is then built at the first question.
// A base written in zem source has no item lines, index entries or
// manual's text, so the answers are the same.
TEST_F(Merged, AnIndexOfAnOlderVersionAnswersAlike) {
  const char* questions[] = {"usage", "how much room is left on a mounted disk", "copying files",
                             "coppy files", "the usag of the disk", "file space"};
  open();
  std::vector<std::vector<std::string>> want;
  for (const char* q : questions) want.push_back(titles(ask(q)));

  for (const std::uint32_t version : {1u, 2u, 3u, 4u}) {
    DatabaseContent older = content;
    *older.textindex = older_version(*content.textindex, version);
    QueryRig old;
    old.database(older);
    old.app.config.settings.SEARCH = 1;
    for (std::size_t i = 0; i < std::size(questions); ++i) {
      old.app.query.askline = questions[i];
      normalise(old.app.query);
      const Decision d = decide(old.app);
      EXPECT_TRUE(d.index_problem.empty()) << "version " << version << ": " << d.index_problem;
      EXPECT_EQ(titles(d), want[i]) << "version " << version << ": " << questions[i];
    }
  }
}

TEST_F(Merged, AnIndexLostSinceTheBuildIsToldToo) {
  open();
  // The base as zemc installs it lists its index in the manifest.
  std::ofstream(rig.dir / "HELP.SUM") << "zem help base 1\n.FTX 100 00000000\n";
  std::filesystem::remove(rig.dir / "HELP.FTX");
  const Decision d = ask("usage");
  EXPECT_EQ(d.kind, Decision::Kind::kTopic);
  EXPECT_NE(d.index_problem.find("missing"), std::string::npos) << d.index_problem;
}

TEST_F(Merged, ThePromptTellsOfADamagedIndexOnTheInputLine) {
  content.textindex->resize(40);
  open();
  rig.keys().type("usage\r");
  rig.keys().key("Esc");  // leaves the topic
  EXPECT_FALSE(askturn(rig.app));
  bool told = false;
  for (const auto& s : rig.display.waits) told = told || s.text(24).find("Text index not used") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(Merged, ThePickListNamesEachTopicWithItsSnippet) {
  open();
  rig.app.config.settings.PICKTITLE = "Pick";
  ASSERT_EQ(ask("file space").kind, Decision::Kind::kChoices);
  rig.app.query = QueryState();
  rig.keys().type("file space\r");
  rig.keys().type("\r");    // takes the first
  rig.keys().key("Esc");  // leaves the topic
  EXPECT_FALSE(askturn(rig.app));
  const TextScreen* list = nullptr;
  for (const auto& w : rig.display.waits)
    if (!list && w.text(22).find("Pick") == std::string::npos)
      for (int row = 10; row <= 21; ++row)
        if (w.text(row).find("Pick") != std::string::npos) list = &w;
  ASSERT_NE(list, nullptr);
  // Each title with its snippet on its line, the snippets in one column.
  const std::pair<const char*, const char*> topics[] = {{"DISK USAGE", "Usage: estimate file space usage"},
                                                        {"FREE", "Free: report file system space"}};
  std::set<std::size_t> columns;
  for (const auto& [title, snippet] : topics) {
    int found = 0;
    for (int row = 10; row <= 21; ++row) {
      const std::string r = list->text(row);
      if (r.find(title) == std::string::npos) continue;
      ++found;
      const auto at = r.find(snippet);
      EXPECT_GT(at, r.find(title)) << r;
      columns.insert(at);
    }
    EXPECT_EQ(found, 1) << title;
  }
  EXPECT_EQ(columns.size(), 1u);
}

}  // namespace
}  // namespace zem
