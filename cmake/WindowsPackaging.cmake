# The ZIP package: `cmake --build build-windows --target package` makes
# build-windows/kestrel-<version>-win64.zip with bkstart.exe, bkreport.exe and
# INSTALL.txt, on installing them and scheduling a batch file.
install(TARGETS bkstart bkreport RUNTIME DESTINATION .)
# Read in Notepad, or with type in a console: CR LF line ends (and, @ONLY, nothing in it
# taken for a variable of CMake's).
configure_file(${PROJECT_SOURCE_DIR}/doc/windows/INSTALL.txt ${PROJECT_BINARY_DIR}/INSTALL.txt
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/INSTALL.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kestrel-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
