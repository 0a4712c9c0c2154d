#!/bin/sh
# Times zem --setup on this machine's documentation: the manual pages of
# sections 1, 5, 7 and 8 and every Info manual, into a scratch XDG data and
# configuration directory. Three runs: the first (every page formatted), a
# refresh with nothing changed, and a refresh after one package's pages
# changed (PACKAGE, default coreutils: its pages are copies that the script
# touches). The pages are linked into a manual tree of their own that
# MANPATH names, the first directory of the search path winning as for
# man. For comparison, mandb indexes the same tree from scratch, and the
# changed pages alone are formatted by import-man.
# Heavy: tens of minutes on two cores with a large generated manual. Run
# it once, on a quiet machine.
# Usage: bench/bench_setup.sh [BUILD_DIR]
set -eu
build=$(cd "${1:-build}" && pwd)
package=${PACKAGE:-coreutils}
zem="$build/zem"
[ -x "$zem" ] && [ -x "$build/zemc" ] || { echo "no $zem or zemc: build first" >&2; exit 2; }
work=$(mktemp -d /tmp/zem-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
changed=$(dpkg -L "$package" 2>/dev/null | grep -E '^/usr/share/man/man[1578]/' || true)

for s in 1 5 7 8; do
  mkdir -p "$work/man/man$s"
  for dir in $(manpath 2>/dev/null | tr ':' ' '); do
    [ -d "$dir/man$s" ] && find "$dir/man$s" -maxdepth 1 \( -type f -o -type l \) -name "*.$s*"
  done
done | awk -F/ '{ key = $(NF-1) "/" $NF; if (!(key in seen)) { seen[key] = 1; print } }' > "$work/all"
printf '%s\n' "$changed" > "$work/changed"
awk -F/ 'NR == FNR { c[$0] = 1; next } { print (($0 in c) ? "copy" : "link"), $(NF-1), $0 }' "$work/changed" "$work/all" |
  while read -r how s f; do
    if [ "$how" = copy ]; then cp -L "$f" "$work/man/$s/"; else ln -s "$f" "$work/man/$s/"; fi
  done
pages=$(wc -l < "$work/all")
copied=$(find "$work/man" -type f | wc -l)
echo "zem --setup: $pages page files of sections 1, 5, 7, 8 ($copied of them $package's, copied), the Info manuals of ${INFOPATH:-the usual directories}; $(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg)"

run() {  # label; the line goes to standard error, the wall time to standard output
  /usr/bin/time -f "%e %U %S" -o "$work/time" env HOME="$work/home" XDG_DATA_HOME="$work/data" \
    XDG_CONFIG_HOME="$work/config" MANPATH="$work/man" "$zem" --setup 2> "$work/err" || { cat "$work/err" >&2; exit 1; }
  read -r wall user sys < "$work/time"
  summary=$(grep '^zemc: .*formatted' "$work/err" || true)
  printf '%-28s %8.1f s wall %8.1f s user %6.1f s sys   %s\n' "$1" "$wall" "$user" "$sys" "${summary#zemc: }" >&2
  echo "$wall"
}

first=$(run "first run")
findings=$("$build/zemc" check "$work/data/zem/SYSTEM" | wc -l)
echo "zemc check on the base: $findings findings" >&2
second=$(run "refresh, nothing changed")
find "$work/man" -type f -exec touch {} +
third=$(run "refresh, $package changed")
awk -v a="$first" -v b="$second" 'BEGIN { printf "refresh / first run: %.3f (target at most 0.1)\n", b / a }'

# The changed pages formatted alone: the part of the third run that is
# their rendering.
find "$work/man" -type f | sed 's|.*/||; s/\.gz$//; s/\.[^.]*$//' | sort -u > "$work/names"
/usr/bin/time -f "%e" -o "$work/time" env MANPATH="$work/man" "$build/zemc" import-man --section 1,5,7,8 \
  $(cat "$work/names") -o "$work/ALONE" 2> /dev/null || true
alone=$(cat "$work/time")
awk -v t="$third" -v a="$alone" -v n="$(wc -l < "$work/names")" \
  'BEGIN { printf "%d changed pages formatted alone: %.1f s; the refresh beyond that: %.1f s (target at most 2 s)\n", n, a, t - a }'

# mandb over the same tree, from scratch, into a cache of its own.
mkdir "$work/mandb"
printf 'MANDB_MAP %s %s\n' "$work/man" "$work/mandb" > "$work/man_db.conf"
/usr/bin/time -f "%e %U %S" -o "$work/time" mandb -C "$work/man_db.conf" -c -q "$work/man" 2> /dev/null || true
read -r wall user sys < "$work/time"
printf '%-28s %8.1f s wall %8.1f s user %6.1f s sys\n' "mandb -c, same pages" "$wall" "$user" "$sys"
du -sh "$work/data/zem" | awk '{ print "base and kept renderings: " $1 }'
