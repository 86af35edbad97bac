# The Debian package: `cmake --build build --target package` makes
# build/kestrel_<version>_<arch>.deb with the three programs, their manual pages, and
# under /usr/share/doc/kestrel the README and the documents of doc/ it links to, the
# copyright, the changelog, the example systemd files and alerting rules. A native
# package: the packaging is the project's own, so its version is the project's and its
# changelog is changelog.gz.

kestrel_gzip(changelog ${PROJECT_SOURCE_DIR}/doc/changelog)
file(GLOB markdown CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.md)
kestrel_documents(documents README.md ${markdown})
install(FILES ${documents} doc/demo-screen.png doc/copyright ${changelog}
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES doc/examples/kestrel-backup.service doc/examples/kestrel-backup.timer
  doc/examples/kestrel-alerts.yml doc/examples/kestrel-required-reports.yml
  doc/examples/kestrel-alerts.test.yml DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "backup run bracket: start stamp, error-log list and report box")
set(CPACK_PACKAGE_CONTACT "KESTREL Maintainers <maintainers@kestrel-backup.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_PACKAGE_DESCRIPTION [[
bkstart, run first by a backup batch file, records the start time and
lists the error logs that the batch file names. bkreport, run last,
draws a report box with the total time and tells whether any of those
logs holds a message. They work on the Linux console, in a tmux pane,
on a terminal, and unattended from cron or a systemd timer, where
the report goes to standard output.
.
bkscreen makes, prints and draws the screen images that the programs
can use instead of the screen.]])
# Stripped: the debugging information stays in the build, and .comment and .note go
# as well (InstallProgram.cmake).
set(CPACK_STRIP_FILES ON)
# The dependencies are read off the programs: the C library for bkstart and bkreport
# (they carry their C++ runtime), libpng and zlib and the C++ runtime for bkscreen.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# bkscreen png draws with the VGA font of console-data.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS console-data)
include(CPack)

# The package is built once for the tests that take it: installed, run and removed in a
# scratch root, and checked with lintian. Without dpkg-dev it cannot be built, and those
# tests skip.
find_program(KESTREL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KESTREL_DPKG_SHLIBDEPS)
  add_test(NAME package_builds
    COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target package)
  set_tests_properties(package_builds PROPERTIES LABELS package FIXTURES_SETUP package
    TIMEOUT 300)
endif()
add_test(NAME package_installs
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/package-test.sh ${CMAKE_BINARY_DIR})
add_test(NAME package_is_lintian_clean
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/package-lint.sh ${CMAKE_BINARY_DIR})
set_tests_properties(package_installs package_is_lintian_clean PROPERTIES LABELS package
  FIXTURES_REQUIRED package SKIP_RETURN_CODE 77 TIMEOUT 300)

# A hand install with another prefix: its manual pages name its own documentation folder.
add_test(NAME install_names_its_prefix
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/install-prefix-test.sh ${CMAKE_BINARY_DIR})
set_tests_properties(install_names_its_prefix PROPERTIES LABELS package TIMEOUT 120)
