#!/bin/sh
# zem's start-up and bytes per update beside its peers, measured in one run
# on this machine: the first full screen of the demo on a pseudo-terminal
# against a pager's first page, `zem --ask` against a one-line manual lookup
# (man -f), the same on the largest base the format allows (four phrase
# indexes of 32,767 records, as bench_search builds it), peak memory, and
# the bytes one update sends (the real program on xterm-256color and
# tmux-256color, and bench_terminal's drawn pages). Prints medians and ratios.
# Usage: bench/startup_vs_peers.sh [BUILD_DIR] [ROUNDS]
#   ZEM_BEFORE=path/to/older/zem  also runs that binary, interleaved, for a
#                                 before/after ratio.
set -eu
build=$(realpath "${1:-build}")
rounds=${2:-30}
for f in zem bench/peer_run bench/bench_search bench/bench_terminal demo/DEMO.AX1; do
  [ -e "$build/$f" ] || { echo "no $build/$f: build first (needs libbenchmark-dev)" >&2; exit 2; }
done
big=$(mktemp -d)
trap 'rm -rf "$big"' EXIT
# bench_search writes its database and ZEM.CFG into ZEM_BENCH_DIR.
ZEM_BENCH_DIR=$big "$build/bench/bench_search" --benchmark_filter=BM_IndexBuild >/dev/null 2>&1

before=""
[ -n "${ZEM_BEFORE:-}" ] && before="--before $(realpath "$ZEM_BEFORE")"
# shellcheck disable=SC2086
"$build/bench/peer_run" --zem "$build/zem" --demo "$build/demo" --big "$big" --rounds "$rounds" $before
# shellcheck disable=SC2086
"$build/bench/peer_run" --zem "$build/zem" --demo "$build/demo" --term tmux-256color --only bytes $before

echo
echo "bytes per update, bench_terminal (a topic page drawn into the model)"
"$build/bench/bench_terminal" --benchmark_filter=Present --benchmark_min_time=0.2 2>/dev/null |
  awk '/^BM_/ { for (i = 1; i <= NF; i++) if ($i ~ /^bytes=/) printf "  %-40s %s\n", $1, substr($i, 7) }'
