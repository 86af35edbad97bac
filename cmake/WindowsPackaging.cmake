# The ZIP package: `cmake --build build-windows --target package` makes
# build-windows/kestrel-<version>-win64.zip with bkstart.exe, bkreport.exe and
# INSTALL.txt, on installing them and scheduling a batch file.
install(TARGETS bkstart bkreport RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/doc/windows/INSTALL.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME kestrel-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
