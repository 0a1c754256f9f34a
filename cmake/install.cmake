# Installation and the Debian package.
#
#   cmake --install BUILD --prefix PREFIX   PREFIX/bin/vektor and
#                                           PREFIX/share/man/man1/vektor.1.gz
#   cpack -G DEB   (in BUILD)               vektor_VERSION-1_ARCH.deb
#
# What a plain install puts in place belongs to the install component
# "vektor": the program, its manual page and its copyright file.  The files
# that only a Debian package carries (its changelog and its lintian
# overrides) belong to "vektor_deb", which a plain cmake --install leaves
# out.  The package is made from these two components alone, so that install
# rules of anything else in the tree never end up in it.
include(GNUInstallDirs)

set(VEKTOR_MAINTAINER "vektor maintainers <maintainers@users.noreply.c-seed-cb577245.example>")
set(VEKTOR_SUMMARY "console dialogue that reads, lists and sorts a vector of reals")
set(VEKTOR_DEB_RELEASE 1)
set(VEKTOR_MANPAGE "${CMAKE_CURRENT_LIST_DIR}/../doc/vektor.1")
set(VEKTOR_PKG_DIR "${CMAKE_BINARY_DIR}/package-files")

# Debian policy wants 0755 directories and 0644 files whatever the umask of
# whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS vektor
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT vektor)

# --- Files made at configure time: copyright and changelog ----------------

# The copyright file quotes the repository's licence when there is one.
set(_vektor_license_file "")
foreach(_name LICENSE LICENSE.txt LICENSE.md COPYING)
  if(NOT _vektor_license_file AND EXISTS "${PROJECT_SOURCE_DIR}/${_name}")
    set(_vektor_license_file "${PROJECT_SOURCE_DIR}/${_name}")
  endif()
endforeach()
if(_vektor_license_file)
  file(READ "${_vektor_license_file}" _vektor_license_text)
  string(STRIP "${_vektor_license_text}" _vektor_license_text)
  # DEP-5 continuation lines: one leading blank, empty lines as " .".
  string(REGEX REPLACE "\n\n" "\n.\n" _vektor_license_text "${_vektor_license_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" _vektor_license_text "${_vektor_license_text}")
  string(REPLACE "\n" "\n " _vektor_license_text "${_vektor_license_text}")
  set(_vektor_license_name "other")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_vektor_license_file}")
else()
  set(_vektor_license_name "other")
  set(_vektor_license_text
    "No licence has been granted for vektor yet; all rights are reserved\n by its authors.")
endif()
string(TIMESTAMP _vektor_year "%Y" UTC)
file(WRITE "${VEKTOR_PKG_DIR}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vektor
Upstream-Contact: ${VEKTOR_MAINTAINER}

Files: *
Copyright: ${_vektor_year} vektor authors
License: ${_vektor_license_name}
 ${_vektor_license_text}
")

# The Debian changelog of the package: one entry for this version, dated
# the day of the configure, or SOURCE_DATE_EPOCH when that is set, so that a
# rebuild of the same sources can give the same package.
string(TIMESTAMP _vektor_changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
# Written through configure_file so that an unchanged text keeps its time
# stamp and the compressed copy is not made again.
file(WRITE "${VEKTOR_PKG_DIR}/changelog.Debian.in"
"vektor (${PROJECT_VERSION}-${VEKTOR_DEB_RELEASE}) unstable; urgency=medium

  * Release ${PROJECT_VERSION}: the vector sorting dialogue, its console
    number syntax and listing format, and its failure report.

 -- ${VEKTOR_MAINTAINER}  ${_vektor_changelog_date}
")
configure_file("${VEKTOR_PKG_DIR}/changelog.Debian.in" "${VEKTOR_PKG_DIR}/changelog.Debian" COPYONLY)

# --- Files made at build time: the compressed man page and changelog ------

find_program(VEKTOR_GZIP gzip)
if(VEKTOR_GZIP)
  add_custom_command(
    OUTPUT "${VEKTOR_PKG_DIR}/vektor.1.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${VEKTOR_MANPAGE}" "${VEKTOR_PKG_DIR}/vektor.1"
    COMMAND "${VEKTOR_GZIP}" -9nf "${VEKTOR_PKG_DIR}/vektor.1"
    DEPENDS "${VEKTOR_MANPAGE}"
    COMMENT "Compressing the manual page vektor.1"
    VERBATIM)
  add_custom_command(
    OUTPUT "${VEKTOR_PKG_DIR}/changelog.Debian.gz"
    COMMAND ${CMAKE_COMMAND} -E copy "${VEKTOR_PKG_DIR}/changelog.Debian" "${VEKTOR_PKG_DIR}/changelog.Debian.tmp"
    COMMAND "${VEKTOR_GZIP}" -9nf "${VEKTOR_PKG_DIR}/changelog.Debian.tmp"
    COMMAND ${CMAKE_COMMAND} -E rename "${VEKTOR_PKG_DIR}/changelog.Debian.tmp.gz" "${VEKTOR_PKG_DIR}/changelog.Debian.gz"
    DEPENDS "${VEKTOR_PKG_DIR}/changelog.Debian"
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  add_custom_target(vektor_package_files ALL
    DEPENDS "${VEKTOR_PKG_DIR}/vektor.1.gz" "${VEKTOR_PKG_DIR}/changelog.Debian.gz")
  install(FILES "${VEKTOR_PKG_DIR}/vektor.1.gz"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT vektor)
  install(FILES "${VEKTOR_PKG_DIR}/changelog.Debian.gz"
    DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT vektor_deb EXCLUDE_FROM_ALL)
else()
  message(WARNING "gzip not found: the manual page is installed uncompressed "
    "and the package has no changelog; lintian will complain")
  install(FILES "${VEKTOR_MANPAGE}"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT vektor)
endif()
install(FILES "${VEKTOR_PKG_DIR}/copyright"
  DESTINATION ${CMAKE_INSTALL_DOCDIR}
  COMPONENT vektor)

# The release binary is linked statically on purpose (VEKTOR_STATIC): tell
# lintian so rather than leave a standing complaint about it.
get_target_property(_vektor_link_options vektor LINK_OPTIONS)
if(_vektor_link_options MATCHES "(^|;)-static(;|$)")
  file(WRITE "${VEKTOR_PKG_DIR}/lintian-overrides"
"# Linked statically on purpose (the build option VEKTOR_STATIC, on by
# default): one self-contained executable that needs no shared library.
vektor: statically-linked-binary [usr/bin/vektor]
")
  install(FILES "${VEKTOR_PKG_DIR}/lintian-overrides"
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME vektor
    COMPONENT vektor_deb EXCLUDE_FROM_ALL)
endif()

# --- CPack: the Debian package ---------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vektor)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "vektor maintainers")
set(CPACK_PACKAGE_CONTACT "${VEKTOR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${VEKTOR_SUMMARY}")
# The long description; CPack puts the summary in front of it and indents
# it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"vektor asks for a size, reads that many real numbers behind numbered
prompts, lists them as a vector, sorts the vector into ascending order
and lists it again. It keeps exact console conventions: decimal and
hexadecimal integers, reals converted in 80-bit extended arithmetic,
a fixed-point listing of width 8 with 2 decimals, CR LF line ends, and
a three-line failure report on standard error with exit status 1.")
set(CPACK_DEBIAN_PACKAGE_NAME vektor)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VEKTOR_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VEKTOR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Architecture: left to CPack, which asks dpkg --print-architecture.
# Depends: computed by dpkg-shlibdeps from the binary; a statically linked
# binary needs no shared library, and then there is no Depends field.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor_deb;/")
include(CPack)
