#!/bin/sh
# Times whole `zem --ask` runs on the largest database the format allows
# (the fixture of bench_search: four full phrase indexes), for a question
# of 31 and of 10 known words that match nothing (exit status 1).
# Usage: bench/ask_speed.sh [BUILD_DIR]
set -eu
build=$(realpath "${1:-build}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The benchmark binary writes the database and ZEM.CFG into ZEM_BENCH_DIR.
ZEM_BENCH_DIR=$dir "$build/bench/bench_search" --benchmark_filter=BM_IndexBuild >/dev/null
cd "$dir"
q31="A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4"
q10="A B C D E F G H I J"
if command -v hyperfine >/dev/null; then
  hyperfine -N -i --warmup 3 "$build/zem --ask '$q31'" "$build/zem --ask '$q10'"
else
  for q in "$q31" "$q10"; do
    /usr/bin/time -f "%e s  %M KiB  ($(echo "$q" | wc -w) words)" \
      sh -c '"$0" --ask "$1" >/dev/null 2>&1 || true' "$build/zem" "$q"
  done
fi
