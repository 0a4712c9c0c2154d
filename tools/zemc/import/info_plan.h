// Which phrases lead to the nodes of imported Info manuals, and the topic
// lines of each node. Phrases are handed out in this order, each to the
// first that claims it: every manual's top ("(sed)", "SED MANUAL"), every
// node's name, then for a node still without a phrase a form of its name
// that is free ("(sed)Invoking_sed"), and last the manuals' index entries
// ("converting tabs to spaces" leads to the node the entry points at; an
// entry of more than four words gives its first four content words). Index
// words are put in their preferred and folded forms, as description words
// are. A menu item, cross reference or node pointer becomes a link where
// its target node has a phrase.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "info_manuals.h"
#include "phrase_book.h"

namespace zemc {

class InfoPlan {
 public:
  // Topic numbers: node n of manual m is owner first_owner + offset(m) + n.
  InfoPlan(const std::vector<InfoManual>& manuals, PhraseBook& book, int first_owner,
           const std::map<std::string, std::string>& preferred);

  int owner(std::size_t manual, std::size_t node) const {
    return first_owner_ + static_cast<int>(offset_[manual] + node);
  }
  const std::vector<std::string>& phrases(std::size_t manual, std::size_t node) const {
    return phrases_[offset_[manual] + node];
  }
  // What a link to the target, written in `from`, shows between its bars.
  std::optional<std::string> link(std::size_t from, const InfoTarget& target) const;
  // The link to a manual's top, or nothing.
  std::optional<std::string> top_link(std::size_t manual) const;
  // The manual with that name (case aside).
  std::optional<std::size_t> manual(const std::string& name) const;

  // The node's topic: where it stands and its neighbours, then its text.
  std::vector<std::string> topic_lines(std::size_t manual, std::size_t node, std::size_t& unknown) const;

  const std::vector<std::pair<std::string, std::string>>& synonyms() const { return synonyms_; }

 private:
  std::optional<std::pair<std::size_t, std::size_t>> find(std::size_t from, const InfoTarget& target) const;
  void claim(std::size_t m, std::size_t n, const std::string& phrase, const std::string& shown);

  const std::vector<InfoManual>& manuals_;
  PhraseBook& book_;
  int first_owner_;
  std::vector<std::size_t> offset_;
  std::vector<std::vector<std::string>> phrases_;  // per node, flat
  std::vector<std::string> link_;                  // per node, flat: what links show, or empty
  std::map<std::string, std::size_t> by_manual_;   // lower-case name
  std::vector<std::map<std::string, std::size_t>> by_node_;
  std::vector<std::pair<std::string, std::string>> synonyms_;
};

// The lines listing the manuals (by title, each a link to its top).
std::vector<std::string> info_index_lines(const std::vector<InfoManual>& manuals, const InfoPlan& plan);

}  // namespace zemc
