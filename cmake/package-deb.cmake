# The Linux install rules and the Debian package (included by install.cmake).

install(TARGETS vektor
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT vektor)

# --- Files made at configure time: copyright and changelog ----------------

# The copyright file in Debian's machine-readable format.  Its holder and
# year are LICENSE's copyright line; its licence text is the rest of LICENSE
# (the MIT licence, which that format calls Expat).
file(READ "${VEKTOR_LICENSE}" _vektor_license_text)
if(NOT _vektor_license_text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "${VEKTOR_LICENSE} has no line 'Copyright (c) YEAR HOLDER'")
endif()
set(_vektor_copyright "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\nCopyright \\(c\\) [^\n]+\n" "" _vektor_license_text "${_vektor_license_text}")
string(STRIP "${_vektor_license_text}" _vektor_license_text)
# Continuation lines: one leading blank, empty lines as " .".
string(REGEX REPLACE "\n\n" "\n.\n" _vektor_license_text "${_vektor_license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" _vektor_license_text "${_vektor_license_text}")
string(REPLACE "\n" "\n " _vektor_license_text "${_vektor_license_text}")
file(WRITE "${VEKTOR_PKG_DIR}/copyright.in"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vektor
Upstream-Contact: ${VEKTOR_MAINTAINER}

Files: *
Copyright: ${_vektor_copyright}
License: Expat
Comment: The MIT licence, the file LICENSE in the source.

License: Expat
 ${_vektor_license_text}
")
# Written through configure_file so that an unchanged text keeps its time
# stamp and what is made from it is not made again.
configure_file("${VEKTOR_PKG_DIR}/copyright.in" "${VEKTOR_PKG_DIR}/copyright" COPYONLY)

# The Debian changelog, made from CHANGELOG.md (see debian-changelog.cmake).
file(WRITE "${VEKTOR_PKG_DIR}/changelog.Debian.in" "${VEKTOR_DEBIAN_CHANGELOG}")
configure_file("${VEKTOR_PKG_DIR}/changelog.Debian.in" "${VEKTOR_PKG_DIR}/changelog.Debian" COPYONLY)

# --- Files made at build time: the compressed man page and changelogs -----
#
# Beside the copyright file, the documentation folder holds the README, to
# which the manual's notes send the reader, and the project's changelog, both
# compressed as Debian wants files of that folder (gzip -9n, no name or time);
# the changelog under the name Debian gives an upstream changelog.

find_program(VEKTOR_GZIP gzip)
if(VEKTOR_GZIP)
  add_custom_command(
    OUTPUT "${VEKTOR_PKG_DIR}/vektor.1.gz"
    COMMAND "${VEKTOR_GZIP}" -9nc "${VEKTOR_MANPAGE_BUILT}" > "${VEKTOR_PKG_DIR}/vektor.1.gz"
    DEPENDS "${VEKTOR_MANPAGE_BUILT}"
    COMMENT "Compressing the manual page vektor.1"
    VERBATIM)
  add_custom_command(
    OUTPUT "${VEKTOR_PKG_DIR}/README.md.gz"
    COMMAND "${VEKTOR_GZIP}" -9nc "${PROJECT_SOURCE_DIR}/README.md" > "${VEKTOR_PKG_DIR}/README.md.gz"
    DEPENDS "${PROJECT_SOURCE_DIR}/README.md"
    COMMENT "Compressing README.md"
    VERBATIM)
  add_custom_command(
    OUTPUT "${VEKTOR_PKG_DIR}/changelog.gz"
    COMMAND "${VEKTOR_GZIP}" -9nc "${VEKTOR_CHANGELOG}" > "${VEKTOR_PKG_DIR}/changelog.gz"
    DEPENDS "${VEKTOR_CHANGELOG}"
    COMMENT "Compressing CHANGELOG.md"
    VERBATIM)
  add_custom_command(
    OUTPUT "${VEKTOR_PKG_DIR}/changelog.Debian.gz"
    COMMAND "${VEKTOR_GZIP}" -9nc "${VEKTOR_PKG_DIR}/changelog.Debian" > "${VEKTOR_PKG_DIR}/changelog.Debian.gz"
    DEPENDS "${VEKTOR_PKG_DIR}/changelog.Debian"
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  add_custom_target(vektor_package_files ALL
    DEPENDS "${VEKTOR_PKG_DIR}/vektor.1.gz" "${VEKTOR_PKG_DIR}/changelog.Debian.gz"
            "${VEKTOR_PKG_DIR}/README.md.gz" "${VEKTOR_PKG_DIR}/changelog.gz")
  install(FILES "${VEKTOR_PKG_DIR}/vektor.1.gz"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT vektor)
  install(FILES "${VEKTOR_PKG_DIR}/README.md.gz" "${VEKTOR_PKG_DIR}/changelog.gz"
    DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT vektor)
  install(FILES "${VEKTOR_PKG_DIR}/changelog.Debian.gz"
    DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT vektor_deb EXCLUDE_FROM_ALL)
else()
  message(WARNING "gzip not found: the manual page, the README and the changelog "
    "are installed uncompressed and the package has no Debian changelog; lintian will complain")
  add_custom_target(vektor_package_files ALL DEPENDS "${VEKTOR_MANPAGE_BUILT}")
  install(FILES "${VEKTOR_MANPAGE_BUILT}"
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT vektor)
  install(FILES "${PROJECT_SOURCE_DIR}/README.md"
    DESTINATION ${CMAKE_INSTALL_DOCDIR}
    COMPONENT vektor)
  install(FILES "${VEKTOR_CHANGELOG}"
    DESTINATION ${CMAKE_INSTALL_DOCDIR}
    RENAME changelog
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
# Architecture: on a native build left to CPack, which asks dpkg
# --print-architecture; a cross build names the target's, the Debian
# architecture that the table of machines gives its machine.
if(CMAKE_CROSSCOMPILING)
  include(${CMAKE_CURRENT_LIST_DIR}/machines.cmake)
  vektor_machine(${VEKTOR_MACHINE})
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${machine_debian})
endif()
# Depends: computed by dpkg-shlibdeps from the binary; a statically linked
# binary needs no shared library, and then there is no Depends field.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor;/"
  "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor_deb;/")
