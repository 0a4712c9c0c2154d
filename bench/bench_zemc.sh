#!/bin/sh
# Times zemc build and zemc check on a generated help source of 100,000
# topic lines and 30,000 phrases (5,000 topics of 20 lines, each with six
# phrases of one to four words, links to other topics and 1,000 synonyms).
# Usage: bench/bench_zemc.sh [BUILD_DIR]   (default: build)
set -eu
build=$(cd "${1:-build}" && pwd)
zemc="$build/zemc"
[ -x "$zemc" ] || { echo "no $zemc: build first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk 'BEGIN {
  print "@default t1"
  for (s = 1; s <= 1000; s++) printf "@synonym syn%d w%d\n", s, s % 100
  for (t = 1; t <= 5000; t++) {
    printf "@topic t%d\n", t
    printf "@phrase t%d w%d\n@phrase t%d w%d\n", t, t % 100, t, (t + 7) % 100
    printf "@phrase t%d w%d w%d\n@phrase t%d w%d w%d\n", t, t % 97, t % 89, t, t % 83, t % 79
    printf "@phrase t%d w%d w%d w%d\n", t, t % 71, t % 67, t % 61
    for (l = 1; l <= 20; l++) {
      if (l == 3) printf " See also |t%d| and |t%d w%d|.\n", (t * 7) % 5000 + 1, t, t % 100
      else if (l == 10) printf "    ┌──── line %d of topic %d: café ────┐\n", l, t
      else printf " Line %d of topic %d: some words of help text to fill the line.\n", l, t
    }
  }
}' > gen.zh
echo "source: $(wc -l < gen.zh) lines, $(grep -c '^@phrase\|^@topic' gen.zh) phrases"

if command -v hyperfine >/dev/null 2>&1; then
  hyperfine --warmup 1 --runs 10 \
    "'$zemc' build gen.zh -o GEN" \
    "'$zemc' check GEN"
else
  for cmd in "build gen.zh -o GEN" "check GEN"; do
    /usr/bin/time -f "zemc $cmd: %e s, %M KiB" "$zemc" $cmd > /dev/null
  done
fi
"$zemc" check GEN > /dev/null && echo "check: no findings"
