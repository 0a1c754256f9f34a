# Run by CPack after it has made an archive (CPACK_POST_BUILD_SCRIPTS).
# CPack's archive generator adds the files in the order the file system lists
# them, with the owner of whoever builds; with SOURCE_DATE_EPOCH set, the
# Windows zip is made again from the same staged files with Info-ZIP's zip:
# members sorted, the time SOURCE_DATE_EPOCH, no other metadata.  Its Debian
# generator already does so itself.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  return()
endif()
set(_epoch "$ENV{SOURCE_DATE_EPOCH}")

# The staged files stand in a folder named as the archive's top folder.
get_filename_component(_top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
get_filename_component(_parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)

# _vektor_run(ARGUMENTS...): execute_process in the parent of the staging
# folder; every command of its pipeline must succeed.
function(_vektor_run)
  execute_process(${ARGN} WORKING_DIRECTORY "${_parent}" COMMAND_ERROR_IS_FATAL ANY)
endfunction()
set(_sort ${CMAKE_COMMAND} -E env LC_ALL=C sort)

foreach(_package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT _package MATCHES "\\.zip$")
    continue()
  endif()
  file(REMOVE "${_package}")
  set(_list "${_parent}/${_top}.members")
  # Files only (-D): their folders are made when the zip is unpacked.  -X
  # leaves out the extra fields (user and group ids, Unix times); the zip's
  # own times are local times, so the zone is UTC.
  _vektor_run(COMMAND find ${_top} -type f COMMAND ${_sort} OUTPUT_FILE ${_list})
  _vektor_run(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X -D -9 ${_package} -@ INPUT_FILE ${_list})
  file(REMOVE "${_list}")
  message(STATUS "package-repack.cmake: ${_package} made again with sorted members and fixed times")
endforeach()
