# The manual page IN copied to OUT with VERSION, and DATE where given, on
# its .TH line: the packages carry the build's version and the day of its
# commit.  Without DATE the page keeps the source's date.
#   cmake -DIN=doc/vektor.1 -DOUT=FILE -DVERSION=X.Y.Z [-DDATE=YYYY-MM-DD] -P cmake/manpage-stamp.cmake
# The source's line, .TH VEKTOR 1 2026-12-14 "vektor" "User Commands", names
# no version.
file(READ "${IN}" page)
set(th "\n\\.TH VEKTOR 1 ([^ \n]+) \"vektor[^\"\n]*\"")
if(NOT page MATCHES "${th}")
  message(FATAL_ERROR "${IN}: no line '.TH VEKTOR 1 DATE \"vektor\" ...' to stamp")
endif()
if(NOT DATE)
  set(DATE "${CMAKE_MATCH_1}")
endif()
string(REGEX REPLACE "${th}" "\n.TH VEKTOR 1 ${DATE} \"vektor ${VERSION}\"" page "${page}")
file(WRITE "${OUT}" "${page}")
