# The Debian package: `cmake --build build --target package` makes
# build/kestrel_<version>_<arch>.deb with the three programs, their manual pages, the
# README, the example systemd files and alerting rules under /usr/share/doc/kestrel.

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES doc/examples/kestrel-backup.service doc/examples/kestrel-backup.timer
  doc/examples/kestrel-alerts.yml DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "backup run bracket: start stamp, error-log list and report box")
set(CPACK_PACKAGE_CONTACT "KESTREL maintainers <kestrel@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_DESCRIPTION "bkstart, run first by a backup batch file, records the start time and lists the
error logs the batch file names; bkreport, run last, draws a report box with the
total time and whether any error log holds a message. bkscreen makes, prints and
draws the screen images the programs can use instead of the screen.")
# The debugging information stays in the build.
set(CPACK_STRIP_FILES ON)
# The dependencies are read off the programs: the C library for bkstart and bkreport
# (they carry their C++ runtime), libpng and zlib and the C++ runtime for bkscreen.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# bkscreen png draws with the VGA font of console-data.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS console-data)
include(CPack)

# Installs the package into the running system, runs it and removes it: root only.
add_test(NAME package_installs
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/package-test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_installs PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 300)
