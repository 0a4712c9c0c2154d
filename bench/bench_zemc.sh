#!/bin/sh
# Times zemc build and zemc check on a generated help source, with sort of
# the same file as the peer (the machine is shared: only the ratio counts).
# By default 5,000 topics of 20 lines (100,000 topic lines, 30,000 phrases,
# links to other topics and 1,000 synonyms); `10000 100` makes a source of
# a million lines.
# Usage: bench/bench_zemc.sh [BUILD_DIR [TOPICS [LINES_PER_TOPIC]]]   (default: build 5000 20)
set -eu
build=$(cd "${1:-build}" && pwd)
topics=${2:-5000}
lines=${3:-20}
zemc="$build/zemc"
[ -x "$zemc" ] || { echo "no $zemc: build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v topics="$topics" -v lines="$lines" 'BEGIN {
  print "@default t1"
  for (s = 1; s <= 1000; s++) printf "@synonym syn%d w%d\n", s, s % 100
  for (t = 1; t <= topics; t++) {
    printf "@topic t%d\n", t
    printf "@phrase t%d w%d\n@phrase t%d w%d\n", t, t % 100, t, (t + 7) % 100
    printf "@phrase t%d w%d w%d\n@phrase t%d w%d w%d\n", t, t % 97, t % 89, t, t % 83, t % 79
    printf "@phrase t%d w%d w%d w%d\n", t, t % 71, t % 67, t % 61
    for (l = 1; l <= lines; l++) {
      if (l == 3) printf " See also |t%d| and |t%d w%d|.\n", (t * 7) % topics + 1, t, t % 100
      else if (l == 10) printf "    ┌──── line %d of topic %d: café ────┐\n", l, t
      else printf " Line %d of topic %d: some words of help text to fill the line.\n", l, t
    }
  }
}' > gen.zh
echo "source: $(wc -l < gen.zh) lines, $(grep -c '^@phrase\|^@topic' gen.zh) phrases"

if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 1 --runs 10 \
    "sort gen.zh -o sorted.txt" \
    "'$zemc' build gen.zh -o GEN" \
    "'$zemc' check GEN"
else
  # Interleaved, three rounds; the middle time of each counts.
  for round in 1 2 3; do
    /usr/bin/time -f "%e sort" sort gen.zh -o sorted.txt 2>> times.txt
    /usr/bin/time -f "%e build" "$zemc" build gen.zh -o GEN > /dev/null 2>> times.txt
    /usr/bin/time -f "%e check" "$zemc" check GEN > /dev/null 2>> times.txt
  done
  mid() { grep " $1\$" times.txt | cut -d' ' -f1 | sort -n | sed -n 2p; }
  echo "sort: $(mid sort) s, zemc build: $(mid build) s, zemc check: $(mid check) s (middle of three)"
  echo "zemc build / sort: $(echo "$(mid build) $(mid sort)" | awk '{ printf "%.2f", $1 / $2 }')"
fi
"$zemc" check GEN > /dev/null && echo "check: no findings"
