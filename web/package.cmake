# The web zip (included by cmake/install.cmake in the WebAssembly build):
# one folder vektor-VERSION-web with the page and the program as the build
# leaves them in ${CMAKE_BINARY_DIR}/page (web/CMakeLists.txt), the
# licences, and README.txt.
configure_file(${PROJECT_SOURCE_DIR}/web/README.txt ${VEKTOR_PKG_DIR}/README.txt @ONLY)
install(FILES ${VEKTOR_PAGE_FILES} ${VEKTOR_PKG_DIR}/README.txt DESTINATION . COMPONENT vektor)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "vektor-${PROJECT_VERSION}-web")
