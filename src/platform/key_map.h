// A table from keys to actions, written by the keys' spellings:
//
//   static const KeyMap<Action> kKeys = {{"Enter", follow}, {"C-r", search}};
//   if (const Action* a = kKeys.find(key)) ...
//
// The spellings are read once, when the table is made; a misspelt one throws
// there (std::invalid_argument), so the first test that uses the table fails.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/key.h"

namespace zem {

template <typename Action>
class KeyMap {
 public:
  struct Row {
    std::string_view key;
    Action action;
  };
  KeyMap(std::initializer_list<Row> rows) {
    for (const Row& r : rows) rows_.emplace_back(parse_key(r.key), r.action);
  }
  // The action bound to the key, or nothing.
  const Action* find(const Key& key) const {
    for (const auto& [k, action] : rows_)
      if (k == key) return &action;
    return nullptr;
  }
  // Every key the table binds, in its order.
  std::vector<Key> keys() const {
    std::vector<Key> out;
    for (const auto& row : rows_) out.push_back(row.first);
    return out;
  }

 private:
  std::vector<std::pair<Key, Action>> rows_;
};

}  // namespace zem
