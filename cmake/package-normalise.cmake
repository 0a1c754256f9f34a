# Run by CPack on the staged files before it packs them
# (CPACK_PRE_BUILD_SCRIPTS): folders and programs 0755, other files 0644,
# whatever the umask or checkout; with SOURCE_DATE_EPOCH set, that time on
# every file and folder (contents before their folder, links themselves), so
# that an archive of them does not depend on when they were built or copied.
set(_dir "${CPACK_TEMPORARY_DIRECTORY}")
execute_process(COMMAND chmod -R u=rwX,go=rX "${_dir}" COMMAND_ERROR_IS_FATAL ANY)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND find "${_dir}" -depth -exec touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" {} + COMMAND_ERROR_IS_FATAL ANY)
endif()
