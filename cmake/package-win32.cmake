# The Windows install rules and zip (included by install.cmake): one folder
# vektor-VERSION-win32 (vektor-VERSION-win64 for the 64-bit build) with
# vektor.exe, a README.txt written for Windows users (doc/windows-readme.txt),
# the licence and the manual rendered as plain text in its Windows terms
# (cmake/text-crlf.cmake), the text files with CR LF line ends.

install(TARGETS vektor RUNTIME DESTINATION . COMPONENT vektor)

find_program(VEKTOR_GROFF groff)
set(_vektor_texts "")
foreach(_pair
    "${PROJECT_SOURCE_DIR}/doc/windows-readme.txt|README.txt|"
    "${VEKTOR_LICENSE}|LICENSE.txt|"
    "${VEKTOR_MANPAGE_BUILT}|vektor.txt|groff")
  string(REPLACE "|" ";" _pair "${_pair}")
  list(GET _pair 0 _in)
  list(GET _pair 1 _name)
  list(GET _pair 2 _render)
  set(_out "${VEKTOR_PKG_DIR}/${_name}")
  set(_groff "")
  if(_render)
    set(_groff "-DGROFF=${VEKTOR_GROFF}")
  endif()
  add_custom_command(
    OUTPUT "${_out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${_in} -DOUT=${_out} ${_groff}
            -P ${CMAKE_CURRENT_LIST_DIR}/text-crlf.cmake
    DEPENDS "${_in}" "${CMAKE_CURRENT_LIST_DIR}/text-crlf.cmake"
    COMMENT "Writing ${_name} with CR LF line ends"
    VERBATIM)
  list(APPEND _vektor_texts "${_out}")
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
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};vektor;/")
