# Fails when a DOS program holds an x87 instruction: the programs run on any 386, with
# or without a coprocessor, so their reals must be integer code throughout.
# The linked ELF files keep the code apart from the data, so no data byte is taken
# for an instruction.
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -d -M i8086 ${program}
    OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT listing MATCHES "<_start>:")
    message(FATAL_ERROR "could not disassemble ${program}")
  endif()
  # Address, bytes, then the mnemonic: every x87 mnemonic starts with f (fwait too)
  # and has three letters at least, unlike the fs prefix.
  string(REGEX MATCHALL "[0-9a-f]+:\t[0-9a-f ]+\t(f[a-z0-9][a-z0-9]+|wait)[^\n]*" found "${listing}")
  list(LENGTH found count)
  if(count GREATER 0)
    list(SUBLIST found 0 5 first)
    string(REPLACE ";" "\n  " first "${first}")
    message(FATAL_ERROR "${program} holds ${count} x87 instructions, such as:\n  ${first}")
  endif()
  message(STATUS "${program}: no x87 instruction")
endforeach()
