# A text file for the Windows zip, with CR LF line ends: the file IN as it
# is, or with GROFF the manual page IN rendered as plain ASCII text (no
# bold, underline or colour sequences) in its Windows terms: the page's
# register "windows" set to 1 picks the Windows text where the page holds
# one for each system.
#
#   cmake -DIN=FILE -DOUT=FILE [-DGROFF=groff] -P cmake/text-crlf.cmake
if(DEFINED GROFF)
  if(NOT GROFF)
    message(FATAL_ERROR "groff was not found (package groff-base): the manual cannot be rendered as text")
  endif()
  execute_process(
    COMMAND "${GROFF}" -man -rwindows=1 -Tascii -P-cbou "${IN}"
    OUTPUT_VARIABLE text
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "groff could not render ${IN} (status ${status}): ${errors}")
  endif()
else()
  file(READ "${IN}" text)
endif()

string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
