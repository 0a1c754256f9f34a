# Run by CPack after it has made an archive (CPACK_POST_BUILD_SCRIPTS).
# CPack's archive generator adds the files in the order the file system lists
# them, with the owner of whoever builds (its Debian generator does not);
# with SOURCE_DATE_EPOCH set, the zip is made again from the same staged
# files with Info-ZIP's zip: members sorted, with the times that
# package-normalise.cmake gave, and no other metadata.  Files only
# (-D): their folders are made when it is unpacked.  -X leaves out the extra
# fields (user and group ids, Unix times); the zip's own times are local
# times, so the zone is UTC.  The staged files stand in a folder named as
# the archive's top folder.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
get_filename_component(_top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
  if(_package MATCHES "\\.zip$")
    file(REMOVE "${_package}")
    execute_process(COMMAND find ${_top} -type f
      COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C sort
      COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -D -9 ${_package} -@
      WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/.." COMMAND_ERROR_IS_FATAL ANY)
    message(STATUS "package-repack.cmake: ${_package} made again with sorted members and fixed times")
  endif()
endforeach()
