#!/bin/sh
# Times zemc import-man on COUNT manual pages of section 1 of this machine,
# spread over the whole section (pages matching EXCLUDE left out), with
# JOBS formatter runs at once: the pages are linked into a manual tree of
# their own that MANPATH names, so the import lists a section as it does
# for the whole machine. Then checks the base. A keyword search of the page
# descriptions (apropos) is timed as well, for reference only.
# Usage: bench/bench_import_man.sh [BUILD_DIR] [COUNT] [JOBS]
#        (defaults: build, 1000, the number of cores; EXCLUDE='gcloud*')
set -eu
build=$(cd "${1:-build}" && pwd)
count=${2:-1000}
jobs=${3:-$(nproc)}
exclude=${EXCLUDE:-gcloud*}
zemc="$build/zemc"
[ -x "$zemc" ] || { echo "no $zemc: build first" >&2; exit 2; }
command -v manpath >/dev/null || { echo "no manpath: install man-db" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/man" "$work/man/man1"

# The page files of section 1, the first directory of the search path
# winning as it does for man.
for dir in $(manpath 2>/dev/null | tr ':' ' '); do
  [ -d "$dir/man1" ] && find "$dir/man1" -maxdepth 1 \( -type f -o -type l \) -name '*.1*'
done | awk -F/ -v pat="$exclude" '
  BEGIN { gsub(/\./, "\\.", pat); gsub(/\*/, ".*", pat); gsub(/\?/, ".", pat); pat = "^" pat "$" }
  { name = $NF; sub(/\.(gz|bz2|xz|lzma|zst|Z|lz)$/, "", name); sub(/\.[^.]*$/, "", name)
    if (name !~ pat && !(name in seen)) { seen[name] = 1; print } }' | sort -t/ -k6 > "$work/all"
total=$(wc -l < "$work/all")
[ "$total" -gt 0 ] || { echo "no manual pages in section 1" >&2; exit 2; }
awk -v n="$count" -v t="$total" 'BEGIN { step = t / n; if (step < 1) step = 1; next_pick = 1 }
  NR >= next_pick { print; next_pick += step }' "$work/all" | head -n "$count" |
  while read -r f; do ln -s "$f" "$work/man/man1/"; done
picked=$(ls "$work/man/man1" | wc -l)
echo "import-man: $picked of $total pages of section 1, --jobs $jobs, on $(nproc) cores (load $(cut -d' ' -f1 /proc/loadavg))"

/usr/bin/time -f "%e %U %S" -o "$work/time" env MANPATH="$work/man" "$zemc" import-man --jobs "$jobs" -o "$work/BENCH" \
  2> "$work/err" || { cat "$work/err"; exit 1; }
read -r wall user sys < "$work/time"
awk -v w="$wall" -v u="$user" -v s="$sys" -v n="$picked" \
  'BEGIN { printf "import-man: %.1f s, %.0f pages/s; processor time %.1f s (%.1f ms a page)\n", w, n / w, u + s, (u + s) * 1000 / n }'
tail -n 1 "$work/err"
echo "warnings: $(grep -c 'warning' "$work/err" || true)"
"$zemc" check "$work/BENCH" > /dev/null && echo "check: no findings"

if command -v apropos >/dev/null; then
  /usr/bin/time -f "%e" -o "$work/time" apropos -s 1 . > /dev/null 2>&1 || true
  echo "reference, apropos over all of section 1: $(cat "$work/time") s"
fi
