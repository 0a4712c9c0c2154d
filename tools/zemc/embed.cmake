# Writes the file IN to OUT for zemc to carry a text file inside it: as a
# C++ raw string literal, or with -DFORM=bytes as the list of its bytes
# for a char array (for a text longer than the 65,536 characters a string
# literal is sure to hold).
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
if(FORM STREQUAL "bytes")
  file(WRITE ${OUT}.txt "${text}")
  file(READ ${OUT}.txt hex HEX)
  file(REMOVE ${OUT}.txt)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  file(WRITE ${OUT} "${bytes}\n")
else()
  file(WRITE ${OUT} "R\"zemembed(${text})zemembed\"\n")
endif()
