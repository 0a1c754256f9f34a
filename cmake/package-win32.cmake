# The Windows install rules and zip (included by install.cmake): one folder
# vektor-VERSION-win32 (vektor-VERSION-win64 for the 64-bit build) with
# vektor.exe, a README.txt written for Windows users (doc/windows-readme.txt),
# the licence and the manual rendered as plain text in its Windows terms
# (cmake/text-crlf.cmake), the text files with CR LF line ends.

install(TARGETS vektor RUNTIME DESTINATION . COMPONENT vektor)

find_program(VEKTOR_GROFF groff)
set(_ins "${PROJECT_SOURCE_DIR}/doc/windows-readme.txt" "${VEKTOR_LICENSE}" "${VEKTOR_MANPAGE_BUILT}")
set(_renders "" "" "-DGROFF=${VEKTOR_GROFF}")
set(_names README.txt LICENSE.txt vektor.txt)
list(TRANSFORM _names PREPEND "${VEKTOR_PKG_DIR}/" OUTPUT_VARIABLE _vektor_texts)
foreach(_in _render _out IN ZIP_LISTS _ins _renders _vektor_texts)
  add_custom_command(OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${_in} -DOUT=${_out} ${_render} -P ${CMAKE_CURRENT_LIST_DIR}/text-crlf.cmake
    DEPENDS "${_in}" "${CMAKE_CURRENT_LIST_DIR}/text-crlf.cmake" COMMENT "Writing ${_out} with CR LF line ends" VERBATIM)
endforeach()
if(NOT VEKTOR_GROFF)
  message(STATUS "groff not found (package groff-base): the manual cannot be "
    "rendered as text, so building all targets, installing or packaging this "
    "build fails; the target vektor builds")
endif()
add_custom_target(vektor_package_files ALL DEPENDS ${_vektor_texts})
install(FILES ${_vektor_texts} DESTINATION . COMPONENT vektor)

set(CPACK_GENERATOR ZIP)
# The same files for 32-bit and for 64-bit Windows; the name tells which.
math(EXPR _vektor_bits "${CMAKE_SIZEOF_VOID_P} * 8")
set(CPACK_PACKAGE_FILE_NAME "vektor-${PROJECT_VERSION}-win${_vektor_bits}")
