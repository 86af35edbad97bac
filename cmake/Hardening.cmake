# kestrel_harden(TARGET): what Debian's dpkg-buildflags gives a build with
# hardening=+all, for the Linux programs and the libraries they are made of: the stack
# protector, fortified C library calls (they need optimisation, so not in a Debug
# build), format strings checked, relocations read-only and bound at start (relro,
# bindnow), and a position-independent executable. Given target by target, never
# globally: the freestanding DOS objects keep exactly their own flags. Off by default
# in the sanitizer and fuzz builds, whose own run-time checks would meet these, and in
# the Windows build, whose C runtime has no fortified calls.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)

if(KESTREL_SANITIZE OR KESTREL_FUZZ OR WIN32)
  set(hardening_default OFF)
else()
  set(hardening_default ON)
endif()
option(KESTREL_HARDEN "Build the Linux programs with Debian's hardening flags" ${hardening_default})

set(KESTREL_HARDENING_COMPILE_OPTIONS)
set(KESTREL_HARDENING_LINK_OPTIONS)
if(KESTREL_HARDEN)
  # Each entry whole or not at all: -Werror=format-security means nothing without -Wformat.
  foreach(flags "-fstack-protector-strong" "-Wformat -Werror=format-security" "-fPIE")
    string(MAKE_C_IDENTIFIER "kestrel_cxx ${flags}" result)
    check_cxx_compiler_flag("${flags}" ${result})
    if(${result})
      separate_arguments(flags UNIX_COMMAND "${flags}")
      list(APPEND KESTREL_HARDENING_COMPILE_OPTIONS ${flags})
    endif()
  endforeach()
  list(APPEND KESTREL_HARDENING_COMPILE_OPTIONS $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)

  foreach(flag -Wl,-z,relro -Wl,-z,now -pie)
    string(MAKE_C_IDENTIFIER "kestrel_link${flag}" result)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${flag})
    check_cxx_source_compiles("int main() { return 0; }" ${result})
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(${result})
      list(APPEND KESTREL_HARDENING_LINK_OPTIONS ${flag})
    endif()
  endforeach()
endif()

# A library's objects are compiled hardened; a program is linked hardened as well.
function(kestrel_harden target)
  target_compile_options(${target} PRIVATE ${KESTREL_HARDENING_COMPILE_OPTIONS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE ${KESTREL_HARDENING_LINK_OPTIONS})
  endif()
endfunction()
