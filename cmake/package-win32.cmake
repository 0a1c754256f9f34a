# The Windows install rules and zip (included by install.cmake): one folder
# vektor-VERSION-win32 (vektor-VERSION-win64 for the 64-bit build) with
# vektor.exe and the texts of cmake/windows-texts.cmake: a README.txt for
# Windows users, the licence and the manual as plain text in Windows terms.
install(TARGETS vektor RUNTIME DESTINATION . COMPONENT vektor)

find_program(VEKTOR_GROFF groff)
if(NOT VEKTOR_GROFF)
  message(STATUS "groff not found (package groff-base): the manual cannot be "
    "rendered as text, so building all targets, installing or packaging this "
    "build fails; the target vektor builds")
endif()
set(_vektor_texts README.txt LICENSE.txt vektor.txt)
list(TRANSFORM _vektor_texts PREPEND "${VEKTOR_PKG_DIR}/")
add_custom_command(OUTPUT ${_vektor_texts}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DMANPAGE=${VEKTOR_MANPAGE_BUILT} -DGROFF=${VEKTOR_GROFF}
          -DDIR=${VEKTOR_PKG_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/windows-texts.cmake
  DEPENDS "${PROJECT_SOURCE_DIR}/doc/windows-readme.txt" "${VEKTOR_LICENSE}" "${VEKTOR_MANPAGE_BUILT}"
          "${CMAKE_CURRENT_LIST_DIR}/windows-texts.cmake"
  COMMENT "Writing the Windows texts with CR LF line ends" VERBATIM)
add_custom_target(vektor_package_files ALL DEPENDS ${_vektor_texts})
install(FILES ${_vektor_texts} DESTINATION . COMPONENT vektor)

set(CPACK_GENERATOR ZIP)
# The same files for 32-bit and for 64-bit Windows; the name tells which.
math(EXPR _vektor_bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(CPACK_PACKAGE_FILE_NAME "vektor-${PROJECT_VERSION}-win${_vektor_bits}")
