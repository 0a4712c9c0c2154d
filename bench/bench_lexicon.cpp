// The words of the ranked search on the largest vocabulary the format
// allows: 32,767 made-up English-like words, each a one-word phrase. How
// long one unknown word takes to resolve (by its stem, as a slip, or not
// at all), and what the first ranked question of a run pays to build the
// lexicon.
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "query/db_writer.h"
#include "query/lexicon.h"

namespace {

using namespace zem;

// Words of two to four syllables, unique, upper case.
std::vector<std::string> vocabulary() {
  static const char* const syllables[] = {"BA", "CO", "DE", "FI", "GRA", "HO", "KEN", "LI", "MOR", "NU", "PRE",
                                          "QUA", "RO", "STA", "TER", "UL", "VI", "WEN", "XO", "ZAR", "PLI", "SON",
                                          "TRA", "MEN", "DIS", "CON", "PER", "LAN"};
  std::mt19937 rng(32767);
  std::set<std::string> words;
  while (words.size() < static_cast<std::size_t>(kMaxRecords)) {
    std::string w;
    const int n = 2 + static_cast<int>(rng() % 3);
    for (int i = 0; i < n; ++i) w += syllables[rng() % std::size(syllables)];
    words.insert(w);
  }
  return {words.begin(), words.end()};
}

std::unique_ptr<RecordFile> key_file(const std::vector<std::string>& keys) {
  std::vector<std::uint8_t> bytes;
  for (const auto& k : keys) {
    const KeyRec r = make_keyrec(k, TopicRef{1, 1});
    bytes.insert(bytes.end(), r.bytes.begin(), r.bytes.end());
  }
  return std::make_unique<RecordFile>(std::move(bytes), kKeyRecLength);
}

struct Fixture {
  std::vector<std::string> words = vocabulary();
  Database db;
  Fixture() {
    db.files[kAx1] = key_file(words);
    db.reccount[kAx1] = static_cast<std::int16_t>(words.size());
    db.files[kWordList] = key_file(words);
    db.reccount[kWordList] = static_cast<std::int16_t>(words.size());
    std::string line = "A topic line of ordinary words.";
    line.resize(kLineRecLength, ' ');
    db.files[kTopicBase] = std::make_unique<RecordFile>(std::vector<std::uint8_t>(line.begin(), line.end()), kLineRecLength);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// 1,000 words of one kind: 0 another form (plural), 1 a slip (two letters
// swapped), 2 a word near nothing.
std::vector<std::string> probes(int kind) {
  const auto& words = fixture().words;
  std::mt19937 rng(static_cast<unsigned>(kind));
  std::vector<std::string> out;
  while (out.size() < 1000) {
    std::string w = words[rng() % words.size()];
    if (kind == 0) w += "S";
    if (kind == 1) std::swap(w[1], w[2]);
    if (kind == 2) w = "QJX" + w.substr(0, 3) + "QJX";
    out.push_back(std::move(w));
  }
  return out;
}

void BM_Resolve(benchmark::State& state, int kind) {
  static Lexicon lexicon(fixture().db);
  const auto words = probes(kind);
  lexicon.resolve("QQQQ");  // the slip index is built by the first word that needs it
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lexicon.resolve(words[i]));
    i = (i + 1) % words.size();
  }
}
BENCHMARK_CAPTURE(BM_Resolve, form, 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Resolve, slip, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Resolve, nothing_near, 2)->Unit(benchmark::kMicrosecond);

// The lexicon of the full vocabulary: at the first ranked question.
void BM_LexiconOfVocabulary(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Lexicon(fixture().db));
}
BENCHMARK(BM_LexiconOfVocabulary)->Unit(benchmark::kMillisecond);

// The slip index, built at the first word that may be a slip.
void BM_FirstSlip(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Lexicon lexicon(fixture().db);
    state.ResumeTiming();
    benchmark::DoNotOptimize(lexicon.resolve("QQQQ"));
  }
}
BENCHMARK(BM_FirstSlip)->Unit(benchmark::kMillisecond);

}  // namespace
