// The combination search at the largest database the format allows: four
// phrase indexes of 32,767 records each. The question words occur in the
// keys in every order of up to three (so no combination can be ruled out
// before its last word), yet no phrase matches: the search tries all of
// its candidates. Also the search with the input line redrawn for every
// combination, the summary's build, the ranked search of SEARCH=1 and its
// lexicon's build, and whole `zem --ask` runs.
//
// ZEM_BENCH_DIR names a directory to write the database and ZEM.CFG into
// (kept for bench/ask_speed.sh); without it a temporary one is used.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "query/db_writer.h"
#include "query/lexicon.h"
#include "query/phrase_search.h"
#include "query/ranked_search.h"
#include "screen/video.h"

namespace {

using namespace zem;
namespace fs = std::filesystem;

// 31 one-character words: a question of 61 characters.
std::vector<std::string> question_words(int n) {
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234";
  std::vector<std::string> w;
  for (int i = 0; i < n; ++i) w.emplace_back(1, chars[static_cast<std::size_t>(i)]);
  return w;
}

std::string filler(const char* prefix, int i) { return prefix + std::to_string(100000 + i); }

// Every ordered choice of `take` distinct question words, then a word no
// question holds; filled up to the largest index with keys of other words.
std::vector<PhraseEntry> phrases(int take, int words_per_key) {
  const auto w = question_words(31);
  std::vector<PhraseEntry> out;
  std::vector<int> pick(static_cast<std::size_t>(take));
  auto add = [&](auto&& self, int depth) -> void {
    if (out.size() >= static_cast<std::size_t>(kMaxRecords)) return;
    if (depth == take) {
      std::string key;
      for (int p : pick) key += w[static_cast<std::size_t>(p)] + " ";
      out.push_back({key + "ZZ", {1, 3}});
      return;
    }
    for (int i = 0; i < 31; ++i) {
      if (std::find(pick.begin(), pick.begin() + depth, i) != pick.begin() + depth) continue;
      pick[static_cast<std::size_t>(depth)] = i;
      self(self, depth + 1);
    }
  };
  if (take > 0) add(add, 0);
  for (int i = 0; out.size() < static_cast<std::size_t>(kMaxRecords); ++i) {
    std::string key = filler("F", i);
    for (int k = 1; k < words_per_key; ++k) key += " " + filler("G", i);
    out.push_back({key, {1, 3}});
  }
  return out;
}

DatabaseContent content() {
  DatabaseContent c;
  c.phrases[4] = phrases(3, 4);
  c.phrases[3] = phrases(2, 3);
  c.phrases[2] = phrases(1, 2);
  c.phrases[1] = phrases(0, 1);
  c.words = question_words(31);
  for (int i = 0; c.words.size() < static_cast<std::size_t>(kMaxRecords); ++i) c.words.push_back(filler("V", i));
  for (int i = 0; i < kMaxRecords; ++i) c.synonyms.emplace_back(filler("S", i), filler("V", i));
  c.lines = {"A topic line"};
  return c;
}

struct Fixture {
  fs::path dir;
  bool temporary = false;
  Database db;

  Fixture() {
    if (const char* d = std::getenv("ZEM_BENCH_DIR")) {
      dir = d;
    } else {
      std::string pattern = (fs::temp_directory_path() / "zem-bench-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) std::abort();
      dir = pattern;
      temporary = true;
    }
    fs::create_directories(dir);
    if (!write_database(dir / "BENCH", content()).empty()) std::abort();
    std::ofstream cfg(dir / "ZEM.CFG", std::ios::binary);
    for (int i = 1; i <= 25; ++i) cfg << "\"" << (i == 2 ? "No answer" : "") << "\"\r\n";
    cfg << "SOUND=N\r\nDB=BENCH\r\n";
    cfg.close();

    const DosFiles files(dir);
    for (int n = 1; n <= 7; ++n) {
      const std::string name = "BENCH" + std::string(kExtensions[static_cast<std::size_t>(n)]);
      db.files[static_cast<std::size_t>(n)] = files.open_records(name, n == 7 ? kLineRecLength : kKeyRecLength);
      if (n <= 6)
        db.reccount[static_cast<std::size_t>(n)] =
            static_cast<std::int16_t>(db.files[static_cast<std::size_t>(n)]->size_bytes() / kKeyRecLength);
    }
  }
  ~Fixture() {
    std::error_code ec;
    if (temporary) fs::remove_all(dir, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

QueryState question(int n) {
  QueryState q;
  for (const auto& w : question_words(n)) q.wordtab[static_cast<std::size_t>(++q.wordn)] = w;
  return q;
}

// The summaries of all four indexes, as a question of four or more words builds them.
void BM_IndexBuild(benchmark::State& state) {
  const Database& db = fixture().db;
  for (auto _ : state) {
    const PhraseIndex index(db);
    for (int n = 1; n <= 4; ++n) benchmark::DoNotOptimize(&index.file(n));
  }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

// The search alone: no match among all candidates of n words.
void BM_SearchMiss(benchmark::State& state) {
  const Database& db = fixture().db;
  const PhraseIndex index(db);
  const QueryState q = question(static_cast<int>(state.range(0)));
  SearchState s;
  for (auto _ : state)
    if (find_phrase(s, db, index, q)) state.SkipWithError("unexpected hit");
}
BENCHMARK(BM_SearchMiss)->Arg(31)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same with the input line redrawn for every combination, as at the
// prompt (the terminal sees it at most every 30 ms, not counted here).
void BM_SearchMissShown(benchmark::State& state) {
  const Database& db = fixture().db;
  const PhraseIndex index(db);
  QueryState q = question(static_cast<int>(state.range(0)));
  for (int i = 1; i <= q.wordn; ++i) {
    q.wordtxt[static_cast<std::size_t>(i)] = q.wordtab[static_cast<std::size_t>(i)];
    q.wordcol[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(2 * i);
  }
  const std::string line(61, 'x');
  TextScreen screen;
  const ShowCombination show = [&](std::span<const int> slots) {
    vprint(screen, line, 24, 2, 0x3F);
    for (int slot : slots)
      vprint(screen, q.wordtxt[static_cast<std::size_t>(slot)], 24, q.wordcol[static_cast<std::size_t>(slot)], 0x4E);
  };
  SearchState s;
  for (auto _ : state)
    if (find_phrase(s, db, index, q, show)) state.SkipWithError("unexpected hit");
}
BENCHMARK(BM_SearchMissShown)->Arg(31)->Arg(10)->Unit(benchmark::kMicrosecond);

// A whole `zem --ask` process: start-up, the database read, the search.
void BM_AskProcess(benchmark::State& state) {
  const fs::path dir = fixture().dir;
  const fs::path zem = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "zem";
  std::string ask;
  for (const auto& w : question_words(static_cast<int>(state.range(0)))) ask += (ask.empty() ? "" : " ") + w;
  for (auto _ : state) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      if (::chdir(dir.c_str()) != 0) ::_exit(127);
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execl(zem.c_str(), "zem", "--ask", ask.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 1) state.SkipWithError("zem --ask did not report 'nothing matched'");
  }
}
BENCHMARK(BM_AskProcess)->Arg(31)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The ranked search (SEARCH=1) on the same question: every candidate is
// looked up, none hits. The lexicon (phrase counts for the weights) is
// built once, as at the first question of a run.
void BM_RankedMiss(benchmark::State& state) {
  const Database& db = fixture().db;
  const PhraseIndex index(db);
  static const Lexicon lexicon(db);
  const QueryState q = question(static_cast<int>(state.range(0)));
  SearchState s;
  for (auto _ : state) {
    const Ranking r = rank_phrases(s, db, index, q, word_weights(q, lexicon));
    if (!r.topics.empty()) state.SkipWithError("unexpected hit");
  }
}
BENCHMARK(BM_RankedMiss)->Arg(31)->Arg(10)->Unit(benchmark::kMicrosecond);

// What the first ranked question of a run pays once: the lexicon of four
// full indexes, a full vocabulary and synonym list.
void BM_LexiconBuild(benchmark::State& state) {
  const Database& db = fixture().db;
  for (auto _ : state) benchmark::DoNotOptimize(Lexicon(db));
}
BENCHMARK(BM_LexiconBuild)->Unit(benchmark::kMillisecond);
