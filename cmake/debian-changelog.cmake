# vektor_debian_changelog(MARKDOWN PACKAGE REVISION MAINTAINER OUT_VAR): the
# Debian changelog made from CHANGELOG.md (Keep a Changelog form), so that the
# two always say the same.  Each released version ("## [1.0.0] - 2026-12-14")
# is an entry dated midnight UTC of its day; "### Added" becomes "  Added:",
# a "- " item "  * " with its indented continuation lines; "Unreleased" is
# left out.  OUT_VAR gets the text, <OUT_VAR>_VERSION the newest version.  A
# line of any other form stops the configuration: nothing is dropped unseen.
function(vektor_debian_changelog markdown package revision maintainer out_var)
  file(READ "${markdown}" text)
  string(REPLACE "\r" "" text "${text}\n")
  set(result "")
  set(newest "")
  set(trailer "") # the open entry's closing lines; empty outside a release
  set(number 0)
  # Line by line with string(FIND): a CMake list would split the lines at
  # their semicolons and brackets.
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" ${end} -1 text)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^## ")
      string(APPEND result "${trailer}")
      set(trailer "")
      if(line MATCHES "^## \\[?([0-9][^] ]*)\\]? - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
        set(version ${CMAKE_MATCH_1})
        # Debian's date line (RFC 5322): "Mon, 14 Dec 2026 00:00:00 +0000".
        execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2}"
          OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(newest STREQUAL "")
          set(newest ${version})
        endif()
        string(APPEND result "${package} (${version}-${revision}) unstable; urgency=medium\n")
        set(trailer "\n -- ${maintainer}  ${date}\n\n")
      elseif(NOT line MATCHES "^## \\[?Unreleased\\]?$")
        message(FATAL_ERROR "${markdown}:${number}: a version heading is "
          "\"## [VERSION] - YYYY-MM-DD\" or \"## [Unreleased]\": ${line}")
      endif()
    elseif(trailer STREQUAL "" OR line STREQUAL "")
      # The title and introduction, the unreleased changes, blank lines.
    elseif(line MATCHES "^### (.+)$")
      string(APPEND result "\n  ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^- (.+)$")
      string(APPEND result "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +([^ ].*)$")
      string(APPEND result "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${markdown}:${number}: within a release, only "
        "\"### Kind\" headings, \"- \" items and their indented continuation "
        "lines go into the Debian changelog: ${line}")
    endif()
  endwhile()
  if(newest STREQUAL "")
    message(FATAL_ERROR "${markdown} lists no released version")
  endif()
  string(STRIP "${result}${trailer}" result)
  set(${out_var} "${result}\n" PARENT_SCOPE)
  set(${out_var}_VERSION ${newest} PARENT_SCOPE)
endfunction()
