# Run by CPack on the staged files, before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): folders and programs 0755, other files 0644,
# whatever the umask or checkout; with SOURCE_DATE_EPOCH set, that time on
# every file and folder, so that an archive made from them does not depend
# on when they were built or copied.
set(_dir "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT IS_DIRECTORY "${_dir}")
  message(FATAL_ERROR "package-normalise.cmake: no staging folder '${_dir}'")
endif()
execute_process(COMMAND chmod -R u=rwX,go=rX "${_dir}" RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "package-normalise.cmake: chmod failed on ${_dir}")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  # Contents before their folder (-depth); links themselves (-h).
  execute_process(
    COMMAND find "${_dir}" -depth -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} +
    RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "package-normalise.cmake: cannot set the times in ${_dir}")
  endif()
endif()
