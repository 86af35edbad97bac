# A program of this project: its platform-neutral logic (the sources named after
# LOGIC), built also freestanding for DOS, and its main() (MAIN) bound to the host: KESTREL_HOST_LIBRARY, the POSIX layer unless a build for another host
# names its own.
if(NOT KESTREL_HOST_LIBRARY)
  set(KESTREL_HOST_LIBRARY kestrel_posix)
endif()
function(kestrel_program name)
  cmake_parse_arguments(PARSE_ARGV 1 program "" "MAIN" "LOGIC")
  list(TRANSFORM program_LOGIC PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE logic_sources)
  add_library(${name}_logic STATIC ${logic_sources})
  target_include_directories(${name}_logic PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name}_logic PRIVATE ${KESTREL_NEUTRAL_FLAGS})
  kestrel_harden(${name}_logic)
  set_property(GLOBAL APPEND PROPERTY KESTREL_NEUTRAL_SOURCES ${logic_sources})

  add_executable(${name} ${program_MAIN})
  target_compile_options(${name} PRIVATE ${KESTREL_NEUTRAL_FLAGS})
  target_link_libraries(${name} PRIVATE ${name}_logic kestrel_core ${KESTREL_HOST_LIBRARY})
  kestrel_harden(${name})
  if(WIN32)
    # One .exe that needs nothing of ours beside it: only Windows' own DLLs.
    target_link_options(${name} PRIVATE -static)
  else()
    # The C++ runtime is linked in: loading it would cost more than the whole run.
    # The C library stays shared, so a preloaded library still reaches the clock.
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  kestrel_install_program(${name})
endfunction()
