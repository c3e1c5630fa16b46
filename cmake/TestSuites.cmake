# Writes the CTest entries of a GoogleTest program, one per test suite, each
# run through the isolating runner in a folder of its own below ENV_ROOT.
#   cmake -D EXE=<program> -D OUT=<file> -D PREFIX=<name> -D SRC=<source dir>
#         -D BIN=<bin dir> -D WD=<working dir> -D RUNNER=<run_isolated.sh>
#         -D ENV_ROOT=<folder> -P TestSuites.cmake
include(${CMAKE_CURRENT_LIST_DIR}/TestRunner.cmake)
execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${errors}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ..."
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(test "${PREFIX}.${CMAKE_MATCH_1}")
    brask_test_env_folder(folder "${ENV_ROOT}" "${test}")
    string(APPEND content
      "add_test([==[${test}]==] /bin/sh [==[${RUNNER}]==] [==[${folder}]==]"
      " [==[${EXE}]==] [==[--gtest_filter=${CMAKE_MATCH_1}.*]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WD}]==]"
      " ENVIRONMENT [==[BRASK_SOURCE_DIR=${SRC};BRASK_BIN_DIR=${BIN}]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${content}")
