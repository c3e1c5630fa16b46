# Compiles one include with a kernel layer's include path and flags:
#   cmake -D CXX=<compiler> -D FLAGS=<file holding the include flags> -D HEADER=<folder/Header.h>
#         -D EXPECT=<found|missing> -D OUT=<scratch source> -P LayerProbe.cmake
# EXPECT=found: the header compiles; EXPECT=missing: the compiler cannot find it
# (a layer does not see the layers above it).
file(WRITE ${OUT} "#include \"${HEADER}\"\n")
file(STRINGS ${FLAGS} flags)
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -finput-charset=UTF-8 ${flags} ${OUT}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(EXPECT STREQUAL "found")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${HEADER} does not compile in this layer:\n${err}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "${HEADER} is reachable from a layer below it")
elseif(NOT err MATCHES "No such file or directory")
  message(FATAL_ERROR "${HEADER} failed for another reason than being out of reach:\n${err}")
endif()
