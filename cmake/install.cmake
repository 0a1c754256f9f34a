# cmake --install, and cpack: the Debian package (package-deb.cmake), the
# MinGW build's zip (package-win32.cmake), the WebAssembly build's
# (web/package.cmake); tools/release makes the source archive.  A plain
# install is the component "vektor"; the Debian package adds "vektor_deb"
# (its Debian changelog and lintian overrides); the packages take these
# alone, so that no other install rule of the tree ends up in them.  With
# SOURCE_DATE_EPOCH set (tools/release sets the commit's time) they are the
# same byte for byte on every build: the manual is dated from it, and every
# member gets it as its time.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/debian-changelog.cmake)

set(CPACK_PACKAGE_CONTACT "vektor maintainers <maintainers@users.noreply.c-seed-cb577245.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console dialogue that reads, lists and sorts a vector of reals")
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(VEKTOR_MANPAGE "${PROJECT_SOURCE_DIR}/doc/vektor.1")
set(VEKTOR_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(VEKTOR_CHANGELOG "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
set(VEKTOR_PKG_DIR "${CMAKE_BINARY_DIR}/package-files")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VEKTOR_LICENSE}" "${VEKTOR_CHANGELOG}")

# The page with this build's version on its .TH line, and the day of
# SOURCE_DATE_EPOCH where that is set.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP VEKTOR_MANPAGE_DATE "%Y-%m-%d" UTC)
endif()
set(VEKTOR_MANPAGE_BUILT "${VEKTOR_PKG_DIR}/vektor.1")
add_custom_command(OUTPUT "${VEKTOR_MANPAGE_BUILT}"
  COMMAND ${CMAKE_COMMAND} -DIN=${VEKTOR_MANPAGE} -DOUT=${VEKTOR_MANPAGE_BUILT} -DVERSION=${PROJECT_VERSION}
          -DDATE=${VEKTOR_MANPAGE_DATE} -P ${CMAKE_CURRENT_LIST_DIR}/manpage-stamp.cmake
  DEPENDS "${VEKTOR_MANPAGE}" "${CMAKE_CURRENT_LIST_DIR}/manpage-stamp.cmake"
  COMMENT "Setting version ${PROJECT_VERSION} on the manual page" VERBATIM)

vektor_debian_changelog("${VEKTOR_CHANGELOG}" vektor ${CPACK_DEBIAN_PACKAGE_RELEASE}
  "${CPACK_PACKAGE_CONTACT}" VEKTOR_DEBIAN_CHANGELOG)
if(NOT VEKTOR_DEBIAN_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${VEKTOR_DEBIAN_CHANGELOG_VERSION}, "
    "the project's version is ${PROJECT_VERSION}: give the version its section there")
endif()

# Directories 0755 whatever the umask of whoever builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_STRIP_FILES ON)
# The staged files' times and permissions, and the zip, the same on every build.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package-normalise.cmake")
set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package-repack.cmake")

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor;/")

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/package-win32.cmake)
elseif(EMSCRIPTEN)
  include(${PROJECT_SOURCE_DIR}/web/package.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/package-deb.cmake)
endif()
include(CPack)
