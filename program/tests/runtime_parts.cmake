cmake_minimum_required(VERSION 3.25)
# Building the program's target alone must bring what the program uses at run
# time: every run-time part is among the targets it builds, and the files are
# in place after a build, the stroke font beside the kernel library.
include(${DATA})
set(errors)
set(required Halcor HalcorStrokeFont HalcorSymbolFont LibZLIB LibJPEG LibTIFF LibPNG ro2DNurbs Ostrel Pellis Tandle
  DravelinSample ${DRAVELIN_PLUGINS})
list(REMOVE_DUPLICATES required)
foreach(t ${required})
  if(NOT t IN_LIST DRAVELIN_BUILDS)
    list(APPEND errors "building Dravelin alone does not build ${t}")
    if(t STREQUAL "HalcorStrokeFont" AND NOT DRAVELIN_STROKE_FONT_TARGET)
      list(APPEND errors "(no stroke font target without librecad-data: install it and configure again)")
    endif()
  endif()
endforeach()
# The kernel's full path up to its last "." followed by ".vfd".
string(REGEX REPLACE "\\.[^./]*$" "" stem "${DRAVELIN_KERNEL}")
set(font "${stem}.vfd")
foreach(f ${font} ${font}.LICENSE ${DRAVELIN_FILES})
  if(NOT EXISTS "${f}")
    list(APPEND errors "missing ${f}")
  endif()
endforeach()
if(errors)
  list(JOIN errors "\n  " text)
  message(FATAL_ERROR "Run-time parts of Dravelin:\n  ${text}")
endif()
