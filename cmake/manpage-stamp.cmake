# Copies the manual page with the version, and the date when one is given,
# set on its .TH line, so that the packages carry the version of the build
# and the date of the commit it was built from.
#
#   cmake -DIN=doc/vektor.1 -DOUT=FILE -DVERSION=X.Y.Z [-DDATE=YYYY-MM-DD] \
#         -P cmake/manpage-stamp.cmake
#
# Without DATE the page keeps the date it has in the source.
file(READ "${IN}" page)
# .TH VEKTOR 1 2026-12-14 "vektor" "User Commands": the source names no
# version, the stamped page the build's.
set(th "\n\\.TH VEKTOR 1 ([^ \n]+) \"vektor[^\"\n]*\"")
if(NOT page MATCHES "${th}")
  message(FATAL_ERROR "${IN}: no line '.TH VEKTOR 1 DATE \"vektor\" ...' to stamp")
endif()
if(NOT DATE)
  set(DATE "${CMAKE_MATCH_1}")
endif()
string(REGEX REPLACE "${th}" "\n.TH VEKTOR 1 ${DATE} \"vektor ${VERSION}\"" page "${page}")
file(WRITE "${OUT}" "${page}")
