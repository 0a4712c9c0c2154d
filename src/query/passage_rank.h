// The best passage of a topic: bag-of-words ranking scores a long page
// that uses DELETE, LAST and LINE far apart as high as one where a single
// line says "delete the last line". The best few choices of a ranked
// question are read again from the topic base, line by line, and each is
// lowered by the share of the question it says only in scattered places:
// the share its lines hold in all less the share its best passage holds.
// A passage is one line, or a few lines running on at the same depth (a
// sentence broken over lines), or an item line with the lines hanging
// under it (an option and what it does); a topic short enough to be seen
// whole is one passage. Shares are measured as for a summary (text_rank.h,
// share_said): the typed words weighted by how rare they are, a
// thesaurus expansion by its own weight.
#pragma once

#include <vector>

#include "query/database.h"
#include "query/decide.h"
#include "query/rank_tuning.h"
#include "query/text_rank.h"
#include "query/word_rules.h"

namespace zem {

// Lowers each of the first tuning.passage_count choices by tuning.passage
// times the share of the question it says only in scattered places, and
// sorts those again. The choices after them, unread, stay below them,
// their scores cut to the last one's where they were higher. Lines
// outside the topic base read as blank.
void rerank_by_passages(const Database& db, const WordRules& rules, const std::vector<QueryTerm>& terms,
                        const TermWeights& weights, std::vector<Choice>& choices, const RankTuning& tuning = {});

}  // namespace zem
