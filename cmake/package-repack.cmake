# Run by CPack after it has made the zip (CPACK_POST_BUILD_SCRIPTS).
# CPack's archive generator (not its Debian one) adds the files in the order
# the file system lists them, with the builder's owner; with SOURCE_DATE_EPOCH
# set, the zip is made again from the staged files, which stand in a folder
# named as its top one, with Info-ZIP's zip: members sorted, files alone (-D:
# unpacking makes their folders), no extra fields (-X: owners, Unix times),
# and the times that package-normalise.cmake gave in UTC, as zip's are local.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
get_filename_component(_top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
file(REMOVE "${CPACK_PACKAGE_FILES}")
execute_process(COMMAND find ${_top} -type f
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C sort
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -D -9 "${CPACK_PACKAGE_FILES}" -@
  WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/.." COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "package-repack.cmake: ${CPACK_PACKAGE_FILES} made again with sorted members and fixed times")
