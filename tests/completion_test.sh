#!/bin/bash
# Tab completion of zem and zemc, tried as bash tries it: the function that
# `complete -p` names is called with the words typed so far, and its
# answers are compared with what should be offered.
# Usage: completion_test.sh COMPLETION_FILE DIRECTORY_OF_ZEM_AND_ZEMC
set -u
completion=$1
PATH=$(cd "$2" && pwd):$PATH
# shellcheck source=/dev/null
source "$completion"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# Two help bases (extensions in either case), one with a space in its name,
# one in a subdirectory, and files that are not help bases.
touch DEMO.AX1 DEMO.ADB lower.ax1 "my help.AX1" notes.txt guide.zh
mkdir -p sub/deeper
touch sub/INNER.AX1

failed=0
for command in zem zemc; do
  if ! complete -p "$command" >/dev/null 2>&1; then
    echo "FAIL: no completion for $command"
    failed=1
  fi
done

# Offers for LINE (the word being typed is its last, possibly empty):
# every name, sorted, each followed by '|'.
offers() {
  local line=$1 function
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  function=$(complete -p "${COMP_WORDS[0]}" | sed -E 's/.*-F ([^ ]+).*/\1/')
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | tr '\n' '|'
}

# line typed : what must be offered ('' = nothing, bash's own file
# completion takes over where the program wants files).
cases=(
  "zem --ver:--version|"
  "zem --a:--ask|"
  "zem :DEMO|lower|my help|sub|"
  "zem D:DEMO|"
  "zem my:my help|"
  "zem sub/:sub/INNER|sub/deeper|"
  "zem DEMO :"
  "zem --ask :"
  "zem --ask copy l:lower|"
  "zem --ask --plain copy D:DEMO|"
  "zem --ask copy DEMO :"
  "zemc b:build|"
  "zemc import-m:import-man|"
  "zemc --vers:--version|"
  "zemc check :DEMO|lower|my help|sub|"
  "zemc dump sub/I:sub/INNER|"
  "zemc build guide.zh -o D:DEMO|"
  "zemc build :"
  "zemc screen keys.txt -o :"
  "zemc import-man --syn:--synonyms|"
  "zemc import-man -o l:lower|"
  "zemc build --syn:"
)
for c in "${cases[@]}"; do
  line=${c%%:*}
  want=${c#*:}
  got=$(offers "$line")
  if [[ $got != "$want" ]]; then
    echo "FAIL: '$line' offers '$got', expected '$want'"
    failed=1
  fi
done

[[ $failed == 0 ]] && echo "completion: every line offers what it should"
exit $failed
