# vektor_debian_changelog(MARKDOWN PACKAGE REVISION MAINTAINER OUT_VAR)
#
# The Debian changelog of the package, made from CHANGELOG.md (Keep a
# Changelog form) so that the two always say the same: each released version
# ("## [1.0.0] - 2026-12-14") an entry dated midnight UTC of its day, its
# "### Added" headings lines "  Added:", its "- " items "  * " items with
# their continuation lines; "Unreleased" is left out.  OUT_VAR receives the
# text, <OUT_VAR>_VERSION the newest version.  A line that fits none of these
# forms stops the configuration, so nothing is silently dropped.

function(vektor_debian_changelog markdown package revision maintainer out_var)
  file(READ "${markdown}" text)
  string(REPLACE "\r" "" text "${text}")
  string(APPEND text "\n")

  set(result "")
  set(newest "")
  set(in_release OFF)
  set(line_number 0)
  # The text is walked line by line with string(FIND): a CMake list would
  # split the lines at their semicolons and brackets.
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    string(SUBSTRING "${text}" 0 ${end} line)
    math(EXPR end "${end} + 1")
    string(SUBSTRING "${text}" ${end} -1 text)
    math(EXPR line_number "${line_number} + 1")

    if(line MATCHES "^## ")
      if(in_release)
        string(APPEND result "${body}\n${trailer}")
      endif()
      set(in_release OFF)
      if(line MATCHES "^## \\[?([0-9][^] ]*)\\]? - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
        set(version ${CMAKE_MATCH_1})
        # The day as Debian's date line writes it (RFC 5322: "Mon, 14 Dec 2026 00:00:00 +0000").
        execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}"
          OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        if(newest STREQUAL "")
          set(newest ${version})
        else()
          string(APPEND result "\n")
        endif()
        string(APPEND result "${package} (${version}-${revision}) unstable; urgency=medium\n")
        set(body "")
        set(trailer " -- ${maintainer}  ${date}\n")
        set(in_release ON)
      elseif(NOT line MATCHES "^## \\[?Unreleased\\]?$")
        message(FATAL_ERROR "${markdown}:${line_number}: a version heading is "
          "\"## [VERSION] - YYYY-MM-DD\" or \"## [Unreleased]\": ${line}")
      endif()
    elseif(NOT in_release OR line STREQUAL "")
      # The title and introduction, the unreleased changes, blank lines.
    elseif(line MATCHES "^### (.+)$")
      string(APPEND body "\n  ${CMAKE_MATCH_1}:\n")
    elseif(line MATCHES "^- (.+)$")
      string(APPEND body "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  +([^ ].*)$")
      string(APPEND body "    ${CMAKE_MATCH_1}\n")
    else()
      message(FATAL_ERROR "${markdown}:${line_number}: within a release, only "
        "\"### Kind\" headings, \"- \" items and their indented continuation "
        "lines go into the Debian changelog: ${line}")
    endif()
  endwhile()
  if(in_release)
    string(APPEND result "${body}\n${trailer}")
  endif()
  if(newest STREQUAL "")
    message(FATAL_ERROR "${markdown} lists no released version")
  endif()
  set(${out_var} "${result}" PARENT_SCOPE)
  set(${out_var}_VERSION ${newest} PARENT_SCOPE)
endfunction()
