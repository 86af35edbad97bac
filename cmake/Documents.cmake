# kestrel_documents(TARGET FILE...): the Markdown documents as they are installed, in the
# build's documents/ folder: the README and the documents of doc/ all in the one
# documentation folder, as doc/ holds the examples, the copyright and the changelog
# there too. Their links are rewritten to match: the README's doc/NAME becomes NAME, a
# document's ../NAME becomes NAME. TARGET builds them with everything else, and names
# their list in the caller's scope.
function(kestrel_documents target)
  set(outputs)
  foreach(input IN LISTS ARGN)
    get_filename_component(input ${input} ABSOLUTE)
    get_filename_component(name ${input} NAME)
    get_filename_component(folder ${input} DIRECTORY)
    if(folder STREQUAL PROJECT_SOURCE_DIR)
      set(up "doc/")
    else()
      set(up "../")
    endif()
    set(output ${CMAKE_BINARY_DIR}/documents/${name})
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -DFROM=${up}
        -P ${PROJECT_SOURCE_DIR}/cmake/InstalledLinks.cmake
      DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/InstalledLinks.cmake
      VERBATIM)
    list(APPEND outputs ${output})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set(${target} ${outputs} PARENT_SCOPE)
endfunction()
