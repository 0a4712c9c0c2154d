#!/bin/sh
# The program link of the zem demo: today's date and this month's
# calendar, then back to the help when Enter is pressed.
echo
date '+  Today is %A, %d %B %Y. The time is %H:%M.'
echo
if command -v cal >/dev/null 2>&1; then
  cal | sed 's/^/  /'
  echo
fi
printf '  Press Enter to go back to the help. '
read -r answer
