# The Linux install rules and the Debian package (included by install.cmake).

install(TARGETS vektor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT vektor)

# The copyright file in Debian's machine-readable format, from LICENSE: its
# copyright line, then the MIT licence (Expat, to that format) as
# continuation lines: one leading blank, empty lines " .".  file(CONFIGURE)
# writes only a changed text, so that what is made from it is not made again.
file(READ "${VEKTOR_LICENSE}" _vektor_license)
if(NOT _vektor_license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n(.*)$")
  message(FATAL_ERROR "${VEKTOR_LICENSE} has no line 'Copyright (c) YEAR HOLDER'")
endif()
set(_vektor_copyright "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" _vektor_license)
string(REPLACE "\n\n" "\n.\n" _vektor_license "${_vektor_license}")
string(REPLACE "\n\n" "\n.\n" _vektor_license "${_vektor_license}")
string(REPLACE "\n" "\n " _vektor_license "${_vektor_license}")
file(CONFIGURE OUTPUT "${VEKTOR_PKG_DIR}/copyright" @ONLY CONTENT
[[Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vektor
Upstream-Contact: @CPACK_PACKAGE_CONTACT@

Files: *
Copyright: @_vektor_copyright@
License: Expat
Comment: The MIT licence, the file LICENSE in the source.

License: Expat
 @_vektor_license@
]])
file(CONFIGURE OUTPUT "${VEKTOR_PKG_DIR}/changelog.Debian" CONTENT "@VEKTOR_DEBIAN_CHANGELOG@" @ONLY)

# The manual page, and beside the copyright file the README (where the
# manual's notes send the reader) and the project's changelog under Debian's
# name for an upstream one, compressed as Debian wants (gzip -9n: no name, no
# time); the Debian changelog in the package alone.
find_program(VEKTOR_GZIP gzip REQUIRED)
set(_ins "${VEKTOR_MANPAGE_BUILT}" "${PROJECT_SOURCE_DIR}/README.md" "${VEKTOR_CHANGELOG}" "${VEKTOR_PKG_DIR}/changelog.Debian")
set(_names vektor.1.gz README.md.gz changelog.gz changelog.Debian.gz)
list(TRANSFORM _names PREPEND "${VEKTOR_PKG_DIR}/" OUTPUT_VARIABLE _vektor_gz)
foreach(_in _out IN ZIP_LISTS _ins _vektor_gz)
  add_custom_command(OUTPUT "${_out}" COMMAND "${VEKTOR_GZIP}" -9nc "${_in}" > "${_out}"
    DEPENDS "${_in}" COMMENT "Compressing ${_out}" VERBATIM)
endforeach()
add_custom_target(vektor_package_files ALL DEPENDS ${_vektor_gz})
install(FILES "${VEKTOR_PKG_DIR}/vektor.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT vektor)
install(FILES "${VEKTOR_PKG_DIR}/README.md.gz" "${VEKTOR_PKG_DIR}/changelog.gz" "${VEKTOR_PKG_DIR}/copyright"
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT vektor)
install(FILES "${VEKTOR_PKG_DIR}/changelog.Debian.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT vektor_deb EXCLUDE_FROM_ALL)

get_target_property(_vektor_link_options vektor LINK_OPTIONS)
if(_vektor_link_options MATCHES "(^|;)-static(;|$)")
  file(WRITE "${VEKTOR_PKG_DIR}/lintian-overrides"
"# Linked statically on purpose (the build option VEKTOR_STATIC, on by
# default): one self-contained executable that needs no shared library.
vektor: statically-linked-binary [usr/bin/vektor]
")
  install(FILES "${VEKTOR_PKG_DIR}/lintian-overrides" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
    RENAME vektor COMPONENT vektor_deb EXCLUDE_FROM_ALL)
endif()

set(CPACK_GENERATOR DEB)
# The long description, after the summary (CPack indents it).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"vektor asks for a size, reads that many real numbers behind numbered
prompts, lists them as a vector, sorts the vector into ascending order
and lists it again. It keeps exact console conventions: decimal and
hexadecimal integers, reals converted in 80-bit extended arithmetic,
a fixed-point listing of width 8 with 2 decimals, CR LF line ends, and
a three-line failure report on standard error with exit status 1.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# A native build's architecture is dpkg's (CPack asks it), a cross build's
# its machine's in the table.
if(CMAKE_CROSSCOMPILING)
  vektor_machine(${VEKTOR_MACHINE})
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${machine_debian})
endif()
# Depends by dpkg-shlibdeps: none for the static executable.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor_deb;/")
