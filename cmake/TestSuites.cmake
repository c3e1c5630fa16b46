# Writes the CTest entries of a GoogleTest program, each run through the
# isolating runner in a folder of its own below ENV_ROOT.
#   cmake -D EXE=<program> -D OUT=<file> -D PREFIX=<name> -D SRC=<source dir>
#         -D BIN=<bin dir> -D WD=<working dir> -D RUNNER=<run_isolated.sh>
#         -D ENV_ROOT=<folder> -P TestSuites.cmake
# A suite that runs for seconds (listed below) is an entry of its own,
# "<program>.<Suite>", so that it runs beside the others. The other suites of a
# program share an entry and a process in groups of up to eight, in the order
# the program lists them: "<program>.<Suite1>,<Suite2>,...". Most suites take
# less time than a sanitizer process takes to start and end.
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/TestRunner.cmake)
set(long_suites
  commands_tests.PreviewCommandTest commands_tests.PreviewFrameTest
  commands_tests.PrinterCommandTest
  control_tests.OstrelHosts convert_pdf_tests.PdfConv
  kernel_base_tests.CalcDist
  kernel_dimension_tests.DimFuzzCorpusA kernel_dimension_tests.DimFuzzCorpusB
  kernel_dimension_tests.DimFuzzCorpusC kernel_dimension_tests.DimFuzzCorpusD
  kernel_dimension_tests.DimFuzzSeedsA kernel_dimension_tests.DimFuzzSeedsB
  kernel_entities_tests.NearPick
  kernel_figure_tests.FigFileThreads kernel_figure_tests.FigLoadCorpus
  kernel_view_tests.ViewDrawCull
  manager_aut_tests.ScriptWatchdogTest
  manager_file_archive_tests.ArchiveLimitsTest
  manager_file_dialogs_tests.PreviewBmpTest
  manager_file_shell_tests.BrowserThumbs manager_file_shell_tests.BrowserWindowTest
  manager_file_shell_tests.SearchRunTest manager_file_shell_tests.ShellListListing
  manager_file_shell_tests.ThumbsTest
  manager_printer_tests.PrinterQueueTest
  manager_property_tests.PropertyTest
  program_tests.ProgramAutomationTest program_tests.ProgramDBusE2E)
set(group_size 8)

execute_process(COMMAND "${EXE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${errors}")
endif()

set(content "")
# add_entry(<name> <filter> <cost>): CTest starts entries of higher cost
# first when it has no timings of its own yet.
macro(add_entry name filter cost)
  brask_test_env_folder(folder "${ENV_ROOT}" "${name}")
  string(APPEND content
    "add_test([==[${name}]==] /bin/sh [==[${RUNNER}]==] [==[${folder}]==]"
    " [==[${EXE}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WD}]==]"
    " COST ${cost} ENVIRONMENT [==[BRASK_SOURCE_DIR=${SRC};BRASK_BIN_DIR=${BIN}]==])\n")
endmacro()
set(group "")
macro(flush_group)
  if(group)
    list(JOIN group "," names)
    list(TRANSFORM group APPEND ".*")
    list(JOIN group ":" filter)
    add_entry("${PREFIX}.${names}" "${filter}" 1)
    set(group "")
  endif()
endmacro()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ..."
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if("${PREFIX}.${suite}" IN_LIST long_suites)
      add_entry("${PREFIX}.${suite}" "${suite}.*" 10)
    else()
      list(APPEND group "${suite}")
      list(LENGTH group n)
      if(n EQUAL group_size)
        flush_group()
      endif()
    endif()
  endif()
endforeach()
flush_group()
file(WRITE "${OUT}" "${content}")
