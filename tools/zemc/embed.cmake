# Writes the file IN to OUT as a C++ raw string literal, for zemc to carry
# a text file inside it.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
file(WRITE ${OUT} "R\"zemembed(${text})zemembed\"\n")
