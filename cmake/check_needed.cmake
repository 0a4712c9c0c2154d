# Fails when BINARY names one of the libraries in UNWANTED (a |-separated
# pattern) among the shared libraries it needs at start (cmake -P, with
# OBJDUMP set to the toolchain's objdump).
execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot read the headers of ${BINARY}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${out}")
if(NOT needed)
  message(FATAL_ERROR "${BINARY} lists no shared libraries: not the file expected")
endif()
foreach(entry IN LISTS needed)
  if(entry MATCHES "${UNWANTED}")
    message(FATAL_ERROR "${BINARY} is linked against a library it should load when needed: ${entry}")
  endif()
endforeach()
