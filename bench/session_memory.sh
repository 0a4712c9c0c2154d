#!/bin/bash
# The peak memory of an interactive session on a manual-page base, beside a
# pager and man: in a real terminal (a detached tmux window of 80 x 25),
# zem opens the base, "bash" is typed and Enter opens bash's page, then 30
# PgDn, then quit; the same 30 PgDn in `less` on bash's page text (as zem
# shows it), and in `man bash`. Rounds are interleaved (zem, less, man, a
# first round not counted, to warm the page cache). Each round prints the
# peaks; the last line their medians.
#   zem, less: the process's VmHWM, read before it ends.
#   man bash:  its processes together: the largest VmHWM each process of
#              the window's session showed (read over and over while it
#              runs, as some live briefly), summed.
# How the page cache holds the base's files changes what a read of a
# mapping costs: a file written in large pieces (as zemc writes a base) is
# held in folios of up to 2 MB, which a read may map whole; one read back
# by faults after the cache let it go, in smaller ones (HACKING.md,
# "Benchmarks and fuzzing"). So the base is copied first, written in large
# pieces, and every zem measured reads that copy, in the costlier state.
# Usage: bench/session_memory.sh BASE [ROUNDS] [BUILD_DIR]
#   BASE: the base's name with its directory (/tmp/manbase/MAN), as
#   `zemc import-man -o /tmp/manbase/MAN` writes it with its ZEM.CFG
#   (SEARCH=1).
#   ZEM_BEFORE=path/to/older/zem  also runs that binary, interleaved, for a
#                                 before/after figure.
#   QUESTION="the bourne again shell"  asks that instead of "bash" (it must
#                                 open bash's page at once; less and man
#                                 still show bash's).
set -eu
base=$(realpath "$1")
rounds=${2:-5}
build=$(realpath "${3:-build}")
name=$(basename "$base")
before=${ZEM_BEFORE:+$(realpath "$ZEM_BEFORE")}
question=${QUESTION:-bash}
pages=30
for t in tmux less man; do command -v $t >/dev/null || { echo "needs $t" >&2; exit 2; }; done
[ -x "$build/zem" ] || { echo "no $build/zem: build first" >&2; exit 2; }

work=$(mktemp -d)
session=zem-memory-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
dir=$work/base
mkdir "$dir"
for f in "$base".* "$(dirname "$base")/ZEM.CFG"; do
  dd if="$f" of="$dir/$(basename "$f")" bs=8M status=none
done
(cd "$dir" && "$build/zem" --ask --plain bash "$name") >"$work/page.txt"

screen() { tmux capture-pane -p -t "$session"; }
# Waits (up to 10 s) until the window shows the text $1.
wait_for() {
  for ((i = 0; i < 1000; i++)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.01
  done
  echo "timed out waiting for '$1'" >&2
  screen >&2
  return 1
}
# Waits (up to 10 s) until the window differs from $1.
wait_change() {
  for ((i = 0; i < 1000; i++)); do
    [ "$(screen)" != "$1" ] && return 0
    sleep 0.01
  done
  echo "timed out waiting for the window to change" >&2
  return 1
}
hwm() { awk '/^VmHWM:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }
# Until $2 exists, writes "pid VmHWM" of every process of the session
# led by pid $1, over and over (the formatter's processes live briefly).
sample_session() {
  local p k
  while [ ! -e "$2" ]; do
    for p in $(pgrep -s "$1" || true); do
      k=$(hwm "$p")
      [ -n "$k" ] && echo "$p $k"
    done
  done
  return 0
}
# Presses PgDn $pages times, each time waiting for the page to move.
page_down() {
  local before
  for ((n = 0; n < pages; n++)); do
    before=$(screen)
    tmux send-keys -t "$session" NPage
    wait_change "$before"
  done
  return 0
}
start() {  # a window running $1 in $2
  tmux kill-session -t "$session" 2>/dev/null || true
  tmux new-session -d -s "$session" -x 80 -y 25 -c "$2" "$1"
  tmux display -p -t "$session" '#{pane_pid}'
}
finish() {  # waits for the window's program to end
  for ((i = 0; i < 500; i++)); do
    tmux has-session -t "$session" 2>/dev/null || return 0
    sleep 0.01
  done
  tmux kill-session -t "$session" 2>/dev/null || true
}

run_zem() {  # the zem binary $1
  local pid peak
  pid=$(start "exec $1 $name" "$dir")
  wait_for "Ask a question"
  tmux send-keys -t "$session" -l "$question"
  tmux send-keys -t "$session" Enter
  wait_for "BASH(1)"
  page_down
  peak=$(hwm "$pid")
  tmux send-keys -t "$session" q Escape  # back to the question, leave
  wait_for "Goodbye"
  tmux send-keys -t "$session" Space
  finish
  echo "$peak"
}
run_less() {
  local pid peak
  pid=$(start "exec less $work/page.txt" "$work")
  wait_for "General Commands Manual"
  page_down
  peak=$(hwm "$pid")
  tmux send-keys -t "$session" q
  finish
  echo "$peak"
}
run_man() {
  local pid
  pid=$(start "exec man bash" "$work")
  rm -f "$work/stop"
  sample_session "$pid" "$work/stop" >"$work/samples" &
  wait_for "General Commands Manual"
  page_down
  tmux send-keys -t "$session" q
  finish
  touch "$work/stop"
  wait
  awk '$2 > peak[$1] { peak[$1] = $2 } END { for (p in peak) sum += peak[p]; print sum }' "$work/samples"
}

mib() { awk -v k="$1" 'BEGIN { printf "%6.2f MiB", k / 1024 }'; }
median() { tr ' ' '\n' | grep -v '^$' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
zs="" bs="" ls="" ms=""
for ((r = 0; r <= rounds; r++)); do
  z=$(run_zem "$build/zem")
  [ -n "$before" ] && b=$(run_zem "$before")
  l=$(run_less)
  m=$(run_man)
  if ((r == 0)); then continue; fi
  zs+="$z " ls+="$l " ms+="$m "
  [ -n "$before" ] && bs+="$b "
  printf "round %d  zem %s%s  less %s  man bash %s\n" "$r" "$(mib "$z")" \
    "${before:+  before $(mib "$b")}" "$(mib "$l")" "$(mib "$m")"
done
printf "median   zem %s%s  less %s  man bash %s\n" "$(mib "$(echo "$zs" | median)")" \
  "${before:+  before $(mib "$(echo "$bs" | median)")}" \
  "$(mib "$(echo "$ls" | median)")" "$(mib "$(echo "$ms" | median)")"
