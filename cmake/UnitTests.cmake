# Unit tests sit beside the code they test, as foo_test.cc. Each folder names its own
# with kestrel_unit_tests(); the test programs (tests/CMakeLists.txt, and
# cmake/Windows.cmake for the Windows host) are built from them all.
function(kestrel_unit_tests)
  foreach(source IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY KESTREL_UNIT_TEST_SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/${source})
  endforeach()
endfunction()
