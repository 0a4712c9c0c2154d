// The full-text ranking; see text_rank.h. Scores are summed term by term
// over the postings into one array of the topics.
#include "query/text_rank.h"

#include <algorithm>
#include <cmath>

#include "query/one_edit.h"

namespace zem {

// The scoring loops below index both tuning arrays by field number up to kTextFields, so adding a
// field to the index without giving it a weight and a b stops the build here.
static_assert(std::tuple_size_v<decltype(RankTuning::field_weight)> == kTextFields &&
              std::tuple_size_v<decltype(RankTuning::field_b)> == kTextFields);

std::vector<QueryTerm> question_terms(const TextIndex& index, const WordRules& rules, std::string_view question,
                                      const RankTuning& tuning) {
  const std::vector<std::string> typed = rules.terms(question);
  std::vector<QueryTerm> out;
  const auto has = [&out](std::string_view t) {
    return std::any_of(out.begin(), out.end(), [t](const QueryTerm& q) { return q.term == t; });
  };
  for (const auto& t : typed)
    if (!has(t)) out.push_back({t, 1});
  std::vector<std::string_view> words;
  for (std::uint32_t n = 0; n < index.thesaurus(); ++n) {
    words.clear();
    std::string_view entry = index.thesaurus_terms(n);
    while (!entry.empty()) {
      const auto space = entry.find(' ');
      words.push_back(entry.substr(0, space));
      // At the last word the end is set by hand: npos + 1 wraps to 0, and substr(0) would hand
      // back the same text for ever.
      entry = space == std::string_view::npos ? std::string_view() : entry.substr(space + 1);
    }
    // An empty entry must go here, since an empty run compares equal at once and would match every
    // question that has terms.
    if (words.empty() || words.size() > typed.size()) continue;
    bool found = false;
    // Runs are sought in `typed`, which keeps repeats, not in `out`: for A B A C the entry "A C"
    // matches at the third word, though `out` holds only A B C.
    for (std::size_t at = 0; !found && at + words.size() <= typed.size(); ++at)
      found = std::equal(words.begin(), words.end(), typed.begin() + static_cast<std::ptrdiff_t>(at));
    if (!found) continue;
    // `has` sees earlier expansions too, so a term that several entries give keeps the `from` of
    // the first one.
    for (const std::string_view e : index.expansions(n))
      if (!e.empty() && !has(e))
        out.push_back({std::string(e), tuning.thesaurus, std::string(index.thesaurus_terms(n))});
  }
  return out;
}

std::string text_slip(const TextIndex& index, const WordRules& rules, std::string_view word) {
  std::vector<std::string> terms;
  rules.terms(word, terms);
  if (terms.size() != 1 || terms.front().size() < kShortestSlip) return {};
  // A word one or two topics use may be their slip too (PASWORD), when a
  // word one edit from it is used a hundred times as often.
  constexpr std::uint32_t kRare = 2;
  const std::uint32_t own = index.find(terms.front()).count;
  if (own > kRare) return {};
  std::string best;
  std::uint32_t most = 0, next = 0;
  each_one_edit(terms.front(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ", [&](std::string_view v) {
    const std::uint32_t n = index.find(v).count;
    // The current best met again must not count as its own runner-up, or `next` would equal `most`
    // and nothing would stand out.
    if (n == 0 || v == best) return;
    if (n > most) {
      // The beaten leader becomes the runner-up: counts 5, 300, 20 in turn leave `most` 300 and
      // `next` 20.
      next = most;
      most = n;
      best = v;
    } else {
      next = std::max(next, n);
    }
  });
  if (own > 0 && most < kSlipDominance * kSlipDominance * own) return {};
  return most > 0 && (next == 0 || most >= kSlipDominance * next) ? best : std::string();
}

namespace {

double idf_of(const TextIndex& index, std::uint32_t df) {
  const double n = index.topics();
  // Capping df at n keeps the logarithm above zero. With 1000 topics, a term in one scores about
  // 6.5, a term in all about 0.0005, and a term in none about 7.6, the highest.
  return std::log(1 + (n - std::min<double>(df, n) + 0.5) / (df + 0.5));
}

bool better(const TextScore& a, const TextScore& b) {
  return a.score != b.score ? a.score > b.score : a.topic < b.topic;
}

// The weight of a term's presence, where `df` topics hold it: rarer terms
// tell more; an expansion never more than the rarest word it stands for.
double term_idf(const TextIndex& index, const QueryTerm& term, std::uint32_t df) {
  double idf = idf_of(index, df);
  if (term.from.empty()) return idf;
  double rarest = 0;
  for (std::string_view from = term.from; !from.empty();) {
    const auto space = from.find(' ');
    // A `from` word the index lacks has a count of 0 and so the highest idf, which leaves the
    // expansion uncapped.
    rarest = std::max(rarest, idf_of(index, index.find(from.substr(0, space)).count));
    from = space == std::string_view::npos ? std::string_view() : from.substr(space + 1);
  }
  return std::min(idf, rarest);
}

}  // namespace

std::vector<TextScore> rank_text(const TextIndex& index, const std::vector<QueryTerm>& terms,
                                 const RankTuning& tuning, std::size_t most) {
  const std::uint32_t n = index.topics();
  std::vector<double> score(n, 0.0);
  // Each field's length against its average, per topic: worked out for
  // a topic the first time a term reaches it.
  std::vector<std::array<double, kTextFields>> norm(n);
  std::vector<bool> normed(n, false);
  for (const QueryTerm& q : terms) {
    const TextIndex::Postings p = index.find(q.term);
    if (p.count == 0) continue;
    const double idf = term_idf(index, q, p.count);
    for (std::uint32_t k = p.first; k < p.first + p.count; ++k) {
      const TextPosting post = index.posting(k);
      // Questions do not run verify(), so a bad topic number can get this far; it would index past
      // the end of all three arrays.
      if (post.topic >= n) continue;
      if (!normed[post.topic]) {
        const auto length = index.lengths(post.topic);
        for (int f = 0; f < kTextFields; ++f) {
          const auto u = static_cast<std::size_t>(f);
          const double avg = index.average_length(f);
          // A field whose average is zero counts as average length, which avoids a division by
          // zero. At b 0.5, a field twice the average has its weight divided by 1.5.
          const double rel = avg > 0 ? length[u] / avg : 1;
          norm[post.topic][u] = tuning.field_weight[u] / (1 - tuning.field_b[u] + tuning.field_b[u] * rel);
        }
        normed[post.topic] = true;
      }
      double tf = 0;
      for (int f = 0; f < kTextFields; ++f) {
        const auto u = static_cast<std::size_t>(f);
        tf += post.tf[u] * norm[post.topic][u];
      }
      // The fields are summed before this curve flattens them, so a term in several fields levels
      // off once. With k1 at 1, a tf of 1, 3 and 9 gives 0.5, 0.75 and 0.9.
      score[post.topic] += q.weight * idf * tf / (tuning.k1 + tf);
    }
  }
  std::vector<TextScore> out;
  for (std::uint32_t t = 0; t < n; ++t)
    if (score[t] > 0) out.push_back({t, score[t]});
  // The prior only scales topics some term reached, and must be applied before the cut to `most`,
  // which it can change.
  for (TextScore& s : out) s.score *= 1 + tuning.prior * index.prior(s.topic);
  if (out.size() > most) {
    std::partial_sort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(most), out.end(), better);
    out.resize(most);
  } else {
    std::sort(out.begin(), out.end(), better);
  }
  return out;
}

TermWeights term_weights(const TextIndex& index, const std::vector<QueryTerm>& terms) {
  TermWeights w;
  for (const QueryTerm& q : terms) {
    const double idf = term_idf(index, q, index.find(q.term).count);
    w.each.push_back(q.weight * idf);
    // Expansions are left out of `typed`, so it measures the question as asked; a typed word no
    // topic holds still adds its high idf.
    if (q.from.empty()) w.typed += idf;
  }
  return w;
}

void favour_summaries(const TextIndex& index, const WordRules& rules, const std::vector<QueryTerm>& terms,
                      const TermWeights& weights, std::vector<TextScore>& ranked, const RankTuning& tuning) {
  if (weights.typed <= 0) return;
  std::vector<std::string> words;
  for (TextScore& s : ranked) {
    const TextTopic topic = index.topic(s.topic);
    if (topic.title.empty()) continue;
    words.clear();
    rules.terms(topic.snippet, words);
    double said = 0;
    // Going through the terms rather than the snippet's words counts a repeated word once. If
    // typed idfs are 6 and 2 and only the first is in the snippet, the share is 0.75; expansions
    // can push `said` past `typed`, and share_said stops at 1.
    for (std::size_t i = 0; i < terms.size(); ++i)
      if (std::find(words.begin(), words.end(), terms[i].term) != words.end()) said += weights.each[i];
    s.score *= 1 + tuning.summary * share_said(weights, said);
  }
  std::sort(ranked.begin(), ranked.end(), better);
}

}  // namespace zem
