# kestrel_gzip(TARGET FILE...): FILE.gz in the build's gz/ folder for each FILE, made
# with gzip -9n as Debian wants changelogs (and manual pages, which ManualPages.cmake
# compresses the same way when they are installed): best compression, and no name or
# time inside, so the same text always gives the same bytes. TARGET builds them with
# everything else, and names their list in the caller's scope.
find_program(KESTREL_GZIP gzip)
if(NOT KESTREL_GZIP)
  message(FATAL_ERROR "gzip not found: the manual pages are installed compressed")
endif()

function(kestrel_gzip target)
  set(outputs)
  foreach(input IN LISTS ARGN)
    get_filename_component(name ${input} NAME)
    set(copy ${CMAKE_BINARY_DIR}/gz/${name})
    add_custom_command(OUTPUT ${copy}.gz
      COMMAND ${CMAKE_COMMAND} -E copy ${input} ${copy}
      COMMAND ${KESTREL_GZIP} -9nf ${copy}
      DEPENDS ${input}
      VERBATIM)
    list(APPEND outputs ${copy}.gz)
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set(${target} ${outputs} PARENT_SCOPE)
endfunction()
