# The text files of the Windows zip, written to DIR with CR LF line ends:
# README.txt (doc/windows-readme.txt of the source SOURCE), LICENSE.txt, and
# vektor.txt, the manual page MANPAGE rendered by GROFF as plain ASCII (no
# bold, underline or colour sequences) in its Windows terms: the page's
# register "windows" set to 1 picks the Windows text where the page holds
# one for each system.
#
#   cmake -DSOURCE=DIR -DMANPAGE=FILE -DGROFF=groff -DDIR=DIR -P cmake/windows-texts.cmake
if(NOT GROFF)
  message(FATAL_ERROR "groff was not found (package groff-base): the manual cannot be rendered as text")
endif()
# Each text in the variable of its file's name.
execute_process(COMMAND "${GROFF}" -man -rwindows=1 -Tascii -P-cbou "${MANPAGE}"
  OUTPUT_VARIABLE vektor.txt ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  message(FATAL_ERROR "groff could not render ${MANPAGE} (status ${status}): ${errors}")
endif()
file(READ "${SOURCE}/doc/windows-readme.txt" README.txt)
file(READ "${SOURCE}/LICENSE" LICENSE.txt)
foreach(name README.txt LICENSE.txt vektor.txt)
  string(REPLACE "\r\n" "\n" text "${${name}}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${DIR}/${name}" "${text}")
endforeach()
