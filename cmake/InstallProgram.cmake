# Installs a program into the binary folder. An install with --strip, as the package's
# is, also drops the sections Debian's strip drops: .comment, the compilers' version
# notes, and .note; nothing reads them.
function(kestrel_install_program target)
  if(WIN32)
    return()  # the ZIP package lays out its own files (WindowsPackaging.cmake)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        --remove-section=.note \"${installed}\" RESULT_VARIABLE result)
      if(NOT result EQUAL 0)
        message(FATAL_ERROR \"objcopy could not drop the notes of ${installed}\")
      endif()
    endif()")
endfunction()
