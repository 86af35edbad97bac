# The Windows build (cmake/x86_64-w64-mingw32.cmake): bkstart.exe and bkreport.exe on
# the Windows host, each one static .exe that needs only Windows' own DLLs; the test
# tools that read the console back; the host's unit tests, run under Wine; and the ZIP
# package kestrel-<version>-win64.zip.
add_compile_options(-Werror)
set(KESTREL_HOST_LIBRARY kestrel_windows)

add_subdirectory(common)
add_subdirectory(platform/hosted)
add_subdirectory(platform/windows)
add_subdirectory(bkstart)
add_subdirectory(bkreport)
add_subdirectory(tools/windows)

if(BUILD_TESTING)
  # The host's own tests and those of what it shares with the POSIX host.
  get_property(windows_unit_test_sources GLOBAL PROPERTY KESTREL_UNIT_TEST_SOURCES)
  list(FILTER windows_unit_test_sources INCLUDE REGEX "/platform/(windows|hosted)/")
  add_executable(windows_unit_tests ${windows_unit_test_sources})
  target_link_libraries(windows_unit_tests PRIVATE kestrel_windows GTest::gtest_main)
  target_link_options(windows_unit_tests PRIVATE -static)
endif()

include(cmake/WindowsPackaging.cmake)
