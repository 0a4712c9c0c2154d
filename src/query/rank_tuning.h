// Every number the ranking of answers is tuned with, in one table: the
// ranked phrase search's, the full-text ranking's (BM25F: a term's
// occurrences in each field weighted and normalised by the field's length,
// then saturated), how the two are merged and when the best answer opens
// without asking. Change a value only with the figures of the question
// sets before and after.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zem {

struct RankTuning {
  // The phrase search, tuned on the demo's question set (tests/data/
  // demo_questions.txt). Which topic comes first hardly depends on the
  // first four there: any length bonus from 0 to 1, share from 0.25 to 0.75
  // and stem factor from 0.7 to 1 gave the same answers.
  double stem_factor = 0.9;   // a word found by its stem
  double typo_factor = 0.7;   // a word found as a typing slip
  double length_bonus = 0.5;  // per word a phrase has beyond its first
  double further = 0.5;       // share of the next phrase of a topic, then of the one after, ...
  // The margin decides how often the user is asked: 0 never asks (three
  // wrong answers on the demo whose list would have held the right topic),
  // 0.25 asks for 4 questions in 113 (three of them with the first answer
  // wrong and the right one in the list), 0.5 for 10 (six of them only
  // confirming the first answer). It serves the merged ranking too.
  double margin = 0.25;  // the best topic opens when it outscores the next by this share

  // The full-text ranking. Field weights, in the order of text_index.h:
  // names, phrases and the line that names the topic, first paragraph,
  // the rest, item lines, index entries, a manual's text: a page's own name says most, a word deep in its
  // text least. The rest at 0.5, not 1: a long page names many everyday
  // words in passing (manual pages, right first / among three on
  // bench/questions/man-tune.txt: 45/69 % at 1, 49/74 % at 0.5, 49/75 % at
  // 0.25, 53/72 % at 0.1). Item lines (an option or command and what it
  // does) say one task each in the page's own words: between the two.
  // Manual pages, right first on man-tune (175) / man-heldout and
  // man-heldout2 together (201): items part of the rest 105 / 103. With
  // only options taken for items, a field of their own at 0 (left out)
  // 99 / 96, at 0.75 107 / 107, at 1 109 / 107, at 1.5 110 / 106; with
  // every tagged entry (commands too) at 1: 108 / 108, among three 145 /
  // 151 against 144 / 146 before. Index entries (the task words of the
  // Info manual's index for the page's program) at 2, as a phrase written
  // by hand below a page's own: right first / among three on man-tune
  // (175) / man-heldout, man-heldout2 and man-heldout3 (348), 108/145 /
  // 168/242 without them; b 0.8: at 1 110/145 / 169/244, 1.5 111/145 /
  // 171/243, 2 111/145 / 173/243, 3 110/143 / 175/244.
  // A joint sweep later (every constant of this table in steps, kept where
  // the manual-page sets together, 1,255 questions, and the six demo sets,
  // 724, gained; HACKING "Answer quality", the seventh round) moved item
  // lines to 0.6 and index entries to 3.2, with the first paragraph's b
  // at 0.8 and the entries' at 0.6: a task said in one line of an option
  // counts for less once the Info manual's task words count for more.
  // With the phrase share below, right first / among three: the manual
  // pages 670/905 -> 683/908, the demo 524/641 -> 541/638.
  // A manual's text (the Info node of a page's program) at 0.3, below the
  // page's own rest: it says the tasks at length and in everyday words,
  // but beside much else. On the manual-page sets (1,770 questions) right
  // first / among three, against 961/1276 without it: 0.15 970/1284, 0.3
  // 969/1295, 0.6 966/1290, 1 942/1261 (b 0.75); as part of the item
  // lines 968/1290, of the rest 959/1284. The demo has none.
  // A sweep of every constant after it (HACKING "Answer quality", the
  // ninth round) moved the phrases to 3 and the first paragraph to 2.5:
  // the manual pages 977/1290 -> 977/1296, the eight demo sets (1,009)
  // 778/921 -> 788/919, five of them gaining. A written topic's phrases
  // are its first line too, which the first paragraph goes on saying.
  // Index entries at 10, with a page's tasks among them (import-man's
  // task list: what people ask the page for, in their words, as a page's
  // name is what they type for it): on the eleven manual-page sets
  // (2,394 questions) right first / among three, from 1,921/2,394 at 3.2:
  // 2.5 1,921/2,392, 5 1,935/2,398, 6 1,950/2,404, 8 1,950/2,409, 10
  // 1,955/2,413, 12 1,959/2,413, 15 1,958/2,406, 20 1,961/2,409; b 0.4 or
  // 0.8 at 10 or 12 within a few of these. The demo has none.
  std::array<double, 7> field_weight = {10.0, 3.0, 2.5, 0.5, 0.6, 10.0, 0.3};
  // Length normalisation of each field (0: none, 1: full). Names and
  // phrases are short and alike; a long text repeats a word by its length.
  // Item lines little: a page with many options holds more tasks, not the
  // same ones said again (the halves as above, options at 1, right first:
  // 0.2 109 / 107, 0.4 109 / 107, 0.75 109 / 105, 1 107 / 103; among
  // three 146 / 148 at 0.2, 144 / 146 at 0.4). Index entries much, over
  // the length of the pages that have any: a manual that is all about one
  // program (sed, wget) gives it hundreds, and a few entries of a word
  // should not make that page the answer to every question with the word
  // (weight 2, as above: b 0 110/144 / 175/248, 0.5 109/143 / 173/243, 0.8
  // 111/145 / 173/243).
  // A manual's text nearly in full, over the pages that have any: a
  // manual's top node documents its program with the whole manual (at
  // weight 0.3: b 0.3 967/1285, 0.75 969/1295, 0.9 977/1290; 0.2 and
  // 0.4 at 0.9: 971/1289, 964/1286).
  std::array<double, 7> field_b = {0.2, 0.4, 0.8, 0.75, 0.2, 0.6, 0.9};
  // Saturation: how fast further occurrences stop adding. At 2 rather
  // than 1.2 a word's weighted occurrences in the name line and the first
  // paragraph keep adding after the first (with the rest at 0.5: 49/74 %
  // at 1.2, 51/77 % at 2, 49/77 % at 3).
  double k1 = 2.0;
  // What a thesaurus expansion counts for beside the typed word itself (1).
  // Since an expansion counts no more than the word it stands for (an
  // everyday word every page uses lifts no page through its expansions),
  // it may weigh more (manual pages, both tuning sets: 0.4 55/78 %, 0.6
  // 55/80 %, 0.8 56/81 % right first / among three).
  double thesaurus = 0.8;
  // A topic's prior (-1 .. 1, written by the importer) changes its text
  // score by at most this share: enough to break near ties and to let a
  // base system command pass a specialised tool's page that uses the
  // same words, never to make a few topics win everything. With the base
  // system's pages at 0.5 (manual pages, both tuning sets): 0.15 53/75 %,
  // 0.3 55/76 %, 0.5 55/77 %, 0.8 56/78 %; 53/74 % before them.
  double prior = 0.5;
  // A topic whose one-line summary says the whole question gets this share
  // more (text_rank.h, favour_summaries). Manual pages, both tuning sets,
  // right first / among three: 58/82 % at 0, 60/82 % at 0.5, 60/82 % at 1,
  // 60/79 % at 2; the demo, whose snippets are a topic's first line rather
  // than a summary, 83/94 % at 0 and 84/91 % from 0.5 on; since only
  // topics with a summary of their own are raised, the demo is not
  // touched by it.
  double summary = 0.5;
  // The text ranks a question only when the base knows more than this
  // share of its telling words (decide.cpp, known_share). At 1 a single
  // word no page has (a time like 10pm, a slip the lexicon cannot place)
  // cost the whole text ranking: manual pages (both tuning sets) 56/81 %
  // right first / among three, the demo 83/91 %; at 0.5 57/81 %, 83/94 %.
  double known_share = 0.5;
  // The merged ranking: the share of the phrase ranking's score (each
  // ranking taken relative to its best topic); the rest is the text's.
  // 0.3 rather than 0.4: a phrase partly matched by everyday words that
  // are also page names (make, date, script) outvoted the text (with the
  // two above: 51/77 % at 0.4, 54/76 % at 0.3, 46/66 % at 0.2 before them;
  // the demo 81/91 % at 0.4, 83/91 % at 0.3).
  // The joint sweep (as above) moved it to 0.2: seventeen more demo
  // questions right first of 724 and seven more of the manual pages'
  // 1,255 by itself, now that the text ranks better than when 0.2 lost.
  double phrase_share = 0.2;
  // The best passage (passage_rank.h): each of the first passage_count
  // choices of the merged ranking loses this share times the share of the
  // question it says only in scattered places. The first three, which
  // changes only which of them comes first (manual pages, right first /
  // among three, man-tune (175) and man-heldout, man-heldout2 and
  // man-heldout3 together (348), against 111/145 and 173/243 without
  // (with the Info index entries, before they became phrases):
  // 3 117/145 and 183/243, 5 117/146 and 183/244, 10 117/146 and
  // 183/243; reading 5 costs a long question twice the time of 3). The
  // share, of three: 0.3 114 and 181 right first, 0.4 116 and 181, 0.5
  // 117 and 183, 0.6 117 and 182, 0.7 117 and 183, 1 113 and 181. The
  // demo, whose topics are mostly one passage each, unchanged throughout.
  // Raising choices by their best passage instead of lowering them by
  // what it leaves out cost both halves among three (before the Info
  // index entries, against 108/145 and 168/242: at 0.5, of 20 choices,
  // 108/138 and 173/234).
  // After the joint sweep of the seventh round (HACKING), five: on all
  // the manual-page sets (1,255) right first 685 at 3, 685 at 5, 686 at 8,
  // among three 909, 927, 928, the demo unchanged; 5 words cost 0.86x
  // whatis rather than 0.79x, 31 words 1.13x rather than 1.08x
  // (bench/ask_man.sh, the same run).
  std::size_t passage_count = 5;
  // The share, once five are lowered, on the six manual-page sets (1,509
  // questions) right first / among three: 0 822/1089, 0.1 829/1091, 0.15
  // 829/1096, 0.2 834/1097, 0.25 831/1097, 0.3 827/1100, 0.5 816/1111;
  // the demo the same throughout. Lowered by half the question it says
  // only in scattered places, a page the question asks for loses its
  // place too often to one that says its words together by chance.
  double passage = 0.2;
  // A passage is at most this many lines; a topic of at most
  // passage_whole_lines (about a screen) is one passage whole. Measured
  // before the Info index entries, against 116/145 and 178/242 with
  // these: passages of 1 line 111/145 and 175/242, 3 lines 115/145 and
  // 177/242, 6 lines 115/145 and 175/242; every topic read by its
  // passages 116/145 and 178/242 but demo-heldout2 one fewer right
  // first, only topics over 40 lines 116/145 and 177/242.
  std::size_t passage_lines = 4;
  std::int32_t passage_whole_lines = 20;
  // Of a topic, at most this many lines are read: the longest manual
  // pages have some 7,000 (bash(1) 6,727), and reading them whole more
  // than triples what a question whose first three hold one reads, for
  // one answer fewer right first (every line: 117/145 and 182/243; 1,200
  // lines 116/145 and 183/243, 800 116/145 and 181/243). It also bounds
  // what a damaged base makes a question read.
  std::int32_t passage_read_lines = 2000;
};

}  // namespace zem
