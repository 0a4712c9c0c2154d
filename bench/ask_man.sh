#!/bin/bash
# Times `zem --ask` on a manual-page base (zemc import-man) against
# `whatis ls`, interleaved: each round runs every command once, in turn, so
# that the machine's load falls on all alike. Prints each command's median
# wall time, its ratio to whatis, and the peak memory of one run.
# Usage: bench/ask_man.sh BASE [ROUNDS] [BUILD_DIR]
#   BASE: the base's name with its directory (/tmp/manbase/MAN), whose
#   ZEM.CFG (written by import-man) sets SEARCH=1.
#   ZEM_BEFORE=path/to/older/zem  also runs that binary, interleaved, for a
#                                 before/after ratio.
set -eu
base=$1
rounds=${2:-30}
build=$(realpath "${3:-build}")
before=${ZEM_BEFORE:+$(realpath "$ZEM_BEFORE")}
cd "$(dirname "$base")"
name=$(basename "$base")
q1="show the size of a file"
q31="how can I find out which of the many files and folders in my home directory take up the most space on the disk so I can delete some of them"
labels=("whatis ls" "zem --ask (5 words)" "zem --ask (31 words)")
commands=("whatis ls" "$build/zem --ask '$q1' $name" "$build/zem --ask '$q31' $name")
if [ -n "$before" ]; then
  labels+=("before --ask (5 words)" "before --ask (31 words)")
  commands+=("$before --ask '$q1' $name" "$before --ask '$q31' $name")
fi
declare -A times
for ((r = 0; r < rounds; r++)); do
  for i in "${!commands[@]}"; do
    start=$EPOCHREALTIME
    sh -c "${commands[$i]}" >/dev/null 2>&1 || true
    end=$EPOCHREALTIME
    times[$i]+="$(echo "($end - $start) * 1000" | bc -l) "
  done
done
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
base_ms=$(echo "${times[0]}" | median)
for i in "${!commands[@]}"; do
  ms=$(echo "${times[$i]}" | median)
  kib=$(/usr/bin/time -f "%M" sh -c "exec ${commands[$i]} >/dev/null 2>&1" 2>&1 >/dev/null | tail -1)
  printf "%-22s %7.2f ms  %5.2fx whatis  %6s KiB peak\n" "${labels[$i]}" "$ms" "$(echo "$ms / $base_ms" | bc -l)" "$kib"
done
