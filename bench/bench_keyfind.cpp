// keyfind on a full phrase index (32,767 records): searches per second for
// candidates that hit and for candidates that miss, the combination
// search's common case (24 candidates per call, nearly all absent).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "query/db_writer.h"
#include "query/search.h"

namespace {

using namespace zem;

std::string phrase(int i) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "WORD%05d TERM%05d", i * 2, (i * 7919) % 32768);
  return buf;
}

struct FullIndex {
  Database db;
  std::vector<std::string> keys;
  FullIndex() {
    for (int i = 0; i < kMaxRecords; ++i) keys.push_back(phrase(i));
    std::sort(keys.begin(), keys.end());
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const KeyRec r = make_keyrec(keys[i], {static_cast<std::int32_t>(i + 1), 5});
      bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
    }
    db.files[kAx2] = std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
    db.reccount[kAx2] = kMaxRecords;
    index_keys(db);
  }
};

const FullIndex& full() {
  static const FullIndex f;
  return f;
}

// Candidate lists are filled beforehand, so the figure is keyfind's alone.
void run(benchmark::State& state, const std::vector<std::string>& pool, int per_call, bool logged) {
  const Database& db = full().db;
  std::vector<SearchState> asks(256);
  std::size_t next = 0;
  for (auto& s : asks) {
    s.keyfile = kAx2;
    s.candn = static_cast<std::int16_t>(per_call);
    for (int c = 1; c <= per_call; ++c) s.candtab[static_cast<std::size_t>(c)] = pool[next++ % pool.size()];
  }
  ProbeLog log;
  std::size_t i = 0;
  for (auto _ : state) {
    log.clear();
    benchmark::DoNotOptimize(keyfind(asks[i++ & 255], db, logged ? &log : nullptr));
  }
  state.SetItemsProcessed(state.iterations() * per_call);
}

std::vector<std::string> hits() {
  std::vector<std::string> v;
  for (int i = 0; i < kMaxRecords; i += 37) v.push_back(full().keys[static_cast<std::size_t>(i)]);
  return v;
}

std::vector<std::string> misses() {
  std::vector<std::string> v;
  for (int i = 0; i < 4096; ++i) v.push_back(phrase(i) + "X");
  return v;
}

void BM_Hit(benchmark::State& state) { run(state, hits(), 1, false); }
void BM_Miss24(benchmark::State& state) { run(state, misses(), 24, false); }
void BM_Miss1(benchmark::State& state) { run(state, misses(), 1, false); }
// Every probe made, as without the key set.
void BM_Miss24FullProbes(benchmark::State& state) { run(state, misses(), 24, true); }

// A whole question of 31 kept words that matches nothing: every choice of
// four words in all 24 orders, then of three in 6 orders, then pairs both
// ways, then single words (783,091 candidates), each call trying the
// orders of one choice, the candidates built in place as a caller would.
void BM_Question31Words(benchmark::State& state) {
  const Database& db = full().db;
  std::vector<std::string> words;
  for (int i = 0; i < 31; ++i) words.push_back("WORD" + std::to_string(10000 + i * 3));
  SearchState s;
  s.keyfile = kAx2;
  std::int64_t tried = 0;
  auto search = [&](std::vector<int> pick) {
    std::sort(pick.begin(), pick.end());
    int c = 0;
    do {
      std::string& cand = s.candtab[static_cast<std::size_t>(++c)];
      cand.clear();
      for (std::size_t k = 0; k < pick.size(); ++k) {
        if (k) cand += ' ';
        cand += words[static_cast<std::size_t>(pick[k])];
      }
    } while (std::next_permutation(pick.begin(), pick.end()));
    s.candn = static_cast<std::int16_t>(c);
    tried += c;
    if (state.range(0)) benchmark::DoNotOptimize(keyfind(s, db));
    benchmark::DoNotOptimize(s.candtab[1].data());
  };
  for (auto _ : state) {
    for (int a = 0; a < 31; ++a)
      for (int b = a + 1; b < 31; ++b)
        for (int c = b + 1; c < 31; ++c)
          for (int d = c + 1; d < 31; ++d) search({a, b, c, d});
    for (int a = 0; a < 31; ++a)
      for (int b = a + 1; b < 31; ++b)
        for (int c = b + 1; c < 31; ++c) search({a, b, c});
    for (int a = 0; a < 31; ++a)
      for (int b = a + 1; b < 31; ++b) search({a, b});
    for (int a = 0; a < 31; ++a) search({a});
  }
  state.SetItemsProcessed(tried);
}

BENCHMARK(BM_Question31Words)->ArgName("keyfind")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hit);
BENCHMARK(BM_Miss24);
BENCHMARK(BM_Miss1);
BENCHMARK(BM_Miss24FullProbes);

}  // namespace
