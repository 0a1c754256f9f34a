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
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VEKTOR_MANPAGE}" "${VEKTOR_LICENSE}" "${VEKTOR_CHANGELOG}")

# The page with this build's version on its .TH line, and the day of
# SOURCE_DATE_EPOCH where that is set (else the source's), written at
# configure time like the copyright file: the source's line,
# .TH VEKTOR 1 2026-12-14 "vektor" "User Commands", names no version.
file(READ "${VEKTOR_MANPAGE}" _vektor_page)
if(NOT _vektor_page MATCHES "\n\\.TH VEKTOR 1 ([^ \n]+) \"vektor[^\"\n]*\"")
  message(FATAL_ERROR "${VEKTOR_MANPAGE}: no line '.TH VEKTOR 1 DATE \"vektor\" ...' to stamp")
endif()
set(_vektor_date "${CMAKE_MATCH_1}")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP _vektor_date "%Y-%m-%d" UTC)
endif()
string(REPLACE "${CMAKE_MATCH_0}" "\n.TH VEKTOR 1 ${_vektor_date} \"vektor ${PROJECT_VERSION}\"" _vektor_page "${_vektor_page}")
set(VEKTOR_MANPAGE_BUILT "${VEKTOR_PKG_DIR}/vektor.1")
file(CONFIGURE OUTPUT "${VEKTOR_MANPAGE_BUILT}" CONTENT "@_vektor_page@" @ONLY)

vektor_debian_changelog("${VEKTOR_CHANGELOG}" vektor ${CPACK_DEBIAN_PACKAGE_RELEASE}
  "${CPACK_PACKAGE_CONTACT}" VEKTOR_DEBIAN_CHANGELOG)
if(NOT VEKTOR_DEBIAN_CHANGELOG_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's newest release is ${VEKTOR_DEBIAN_CHANGELOG_VERSION}, "
    "the project's version is ${PROJECT_VERSION}: give the version its section there")
endif()

# Directories 0755 where the umask is looser (CMake's mkdir is still masked
# by a stricter one: package-normalise.cmake sets the packages' modes).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_STRIP_FILES ON)
# The staged files' times and permissions, and the zip, the same on every build.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package-normalise.cmake")

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor;/")

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/package-win32.cmake)
elseif(EMSCRIPTEN)
  include(${PROJECT_SOURCE_DIR}/web/package.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/package-deb.cmake)
endif()
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_POST_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/package-repack.cmake")
endif()
include(CPack)
