# Compiler settings shared by every target.
set(BRASK_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()
# Release is -O2, the usual release level (CMake's default is -O3, which
# compiles slower); benchmarks, the program and the Release test run share it.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

option(BRASK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BRASK_UNITY "Unity builds for the libraries" ON)
option(BRASK_PCH "Precompiled headers" ON)
option(BRASK_FUZZ "Fuzzing build (clang): libFuzzer coverage and the fuzz programs" OFF)
option(BRASK_FUZZ_QUICK "Fuzzing build without optimisation, with line tables only: its sources compile three times faster, it fuzzes slower" OFF)
# Benchmarks give figures only in an optimised tree; a sanitizer tree leaves
# them out unless asked (scripts/test.sh asks, so that CI compiles them).
if(BRASK_SANITIZE)
  set(brask_bench_default OFF)
else()
  set(brask_bench_default ON)
endif()
option(BRASK_BENCH "Build the benchmarks" ${brask_bench_default})

# Narrow literals are code page 932, sources are UTF-8. clang cannot convert
# narrow literals to another code page: they stay UTF-8, which only a fuzzing
# build may accept.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(BRASK_EXEC_CHARSET)
else()
  set(BRASK_EXEC_CHARSET -fexec-charset=CP932)
endif()
# Reproducible floating point at the tolerance edge: no contraction, no fast-math.
add_compile_options(
  -finput-charset=UTF-8 ${BRASK_EXEC_CHARSET}
  -ffp-contract=off -fno-fast-math
  -Wall -Wextra -Wno-unused-parameter -Wno-multichar
)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # Packed stored structures are the norm here; taking their members' addresses is deliberate.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-address-of-packed-member> $<$<COMPILE_LANGUAGE:CXX>:-Wno-class-memaccess>)
endif()

if(BRASK_SANITIZE)
  # -Og: the libraries compile about a third faster than at -O1 and still run
  # the tests at nearly its speed (-O0 would double their time).
  # -g1: line tables only; the sanitizers' reports keep file and line, and the
  # libraries compile about a quarter faster than with full debug information.
  # UndefinedBehaviorSanitizer leaves out its pointer checks (null, alignment,
  # object size, pointer overflow): they made the libraries compile two fifths
  # longer, and AddressSanitizer reports null and out-of-bounds accesses itself.
  add_compile_options(-Og -g1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    -fno-sanitize=null,alignment,object-size,pointer-overflow)
  add_link_options(-fsanitize=address,undefined)
endif()

if(BRASK_FUZZ)
  # Coverage for libFuzzer everywhere; the fuzz programs link the fuzzer itself.
  # The sanitizer runtimes are shared so that the shared libraries resolve them.
  # A quick build is for short runs that check the programs (CI): clang
  # compiles the instrumented sources about three times faster at -O0.
  if(BRASK_FUZZ_QUICK)
    add_compile_options(-O0 -gline-tables-only)
  else()
    add_compile_options(-O1 -g)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined -shared-libsan)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Shared libraries resolve every symbol at link time.
add_link_options(-Wl,--no-undefined)

# brask_library(<target> <SHARED|MODULE|STATIC> sources...)
function(brask_target_defaults tgt)
  if(BRASK_UNITY)
    set_target_properties(${tgt} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# Test and benchmark programs of a sanitizer build are compiled without
# optimisation: it compiles them about three times faster, while the libraries
# they test keep -Og.
function(brask_unoptimised_under_sanitizers tgt)
  if(BRASK_SANITIZE)
    target_compile_options(${tgt} PRIVATE -O0)
  endif()
endfunction()

# Test programs of a sanitizer build check their own code with AddressSanitizer
# only: UndefinedBehaviorSanitizer's checks make the long, macro-heavy test
# sources compile about half as long again, while the libraries they test keep
# both sanitizers (the program links both runtimes either way).
function(brask_test_sanitizers tgt)
  if(BRASK_SANITIZE)
    target_compile_options(${tgt} PRIVATE -fno-sanitize=undefined)
  endif()
endfunction()

# Test programs are compiled without optimisation in every tree: their own code
# is checks and fixtures, and -O0 compiles them a fifth faster than -O1 (they
# are the largest part of an optimised tree's build), while the libraries they
# test keep the tree's optimisation.
function(brask_test_compile_options tgt)
  brask_unoptimised_under_sanitizers(${tgt})
  brask_test_sanitizers(${tgt})
  if(NOT BRASK_SANITIZE AND NOT BRASK_FUZZ)
    target_compile_options(${tgt} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-O0>)
  endif()
endfunction()

# Test entries run isolated (TestRunner.cmake) in folders below <build>/testenv.
include(${BRASK_CMAKE_DIR}/TestRunner.cmake)
get_filename_component(BRASK_TEST_RUNNER ${BRASK_CMAKE_DIR}/../testing/run_isolated.sh ABSOLUTE)
set(BRASK_TEST_ENV_ROOT ${CMAKE_BINARY_DIR}/testenv)
# brask_isolated(<out> <entry>): the command prefix that runs <entry> isolated.
function(brask_isolated out entry)
  brask_test_env_folder(folder ${BRASK_TEST_ENV_ROOT} "${entry}")
  set(${out} /bin/sh ${BRASK_TEST_RUNNER} ${folder} PARENT_SCOPE)
endfunction()

# Adds a GoogleTest executable registered with CTest by its suites
# (TestSuites.cmake): a long suite is an entry of its own, "<program>.<Suite>",
# the others run in small groups, one process per entry; a failure still names
# the failing tests.
function(brask_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The private environment, compiled once for every test program; its static
  # object comes first by its initialisation priority.
  if(NOT TARGET brask_private_test_env)
    add_library(brask_private_test_env OBJECT ${CMAKE_SOURCE_DIR}/testing/PrivateTestEnv.cpp)
    target_link_libraries(brask_private_test_env PRIVATE GTest::gtest)
    target_include_directories(brask_private_test_env PRIVATE ${CMAKE_SOURCE_DIR}/testing)
    brask_test_compile_options(brask_private_test_env)
  endif()
  target_link_libraries(${name} PRIVATE brask_private_test_env ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/testing)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    INSTALL_RPATH "$ORIGIN/../bin")
  set_target_properties(${name} PROPERTIES BRASK_TEST_PROGRAM ON)
  set_property(GLOBAL APPEND PROPERTY BRASK_TEST_PROGRAMS ${name})
  brask_target_defaults(${name})
  # Test sources are long and compile one batch per process: smaller batches
  # keep the last test program of a build from compiling alone for a minute.
  set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 8)
  brask_test_compile_options(${name})
  brask_use_test_pch(${name})
  # The suites are listed by the program itself after each link.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D OUT=${suites} -D PREFIX=${name}
      -D SRC=${CMAKE_SOURCE_DIR} -D BIN=${CMAKE_BINARY_DIR}/bin -D WD=${CMAKE_CURRENT_BINARY_DIR}
      -D RUNNER=${BRASK_TEST_RUNNER} -D ENV_ROOT=${BRASK_TEST_ENV_ROOT}
      -P ${BRASK_CMAKE_DIR}/TestSuites.cmake
    BYPRODUCTS ${suites}
    VERBATIM)
  # A change to how the entries are written relinks the program, which writes them anew.
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${BRASK_CMAKE_DIR}/TestSuites.cmake
    ${BRASK_CMAKE_DIR}/TestRunner.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include}
    "if(EXISTS \"${suites}\")\n  include(\"${suites}\")\nelse()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# Adds a Google Benchmark executable; built with everything, never run by CTest.
function(brask_add_benchmark name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  # A home of its own: a benchmark run by hand keeps off the user's settings.
  add_executable(${name} ${T_SOURCES} ${CMAKE_SOURCE_DIR}/testing/BenchPrivateHome.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/testing)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
    INSTALL_RPATH "$ORIGIN/../bin")
  brask_unoptimised_under_sanitizers(${name})
endfunction()

# <dir>/tests/*.cpp become one test program <test_name>; each <dir>/bench/*.cpp
# becomes a benchmark of its own.
function(brask_add_test_folders test_name dir)
  cmake_parse_arguments(T "" "" "LIBS;BENCH_LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tests)
    brask_add_test(${test_name} SOURCES ${tests} LIBS ${T_LIBS})
  endif()
  if(BRASK_BENCH)
    file(GLOB benches CONFIGURE_DEPENDS ${dir}/bench/*.cpp)
  else()
    set(benches)
  endif()
  foreach(src ${benches})
    get_filename_component(name ${src} NAME_WE)
    brask_add_benchmark(${name} SOURCES ${src} LIBS ${T_LIBS} ${T_BENCH_LIBS})
  endforeach()
endfunction()

# A test program that prints to queues of the printer tests' private spooler
# (roManager/printer/tests/CupsTestServer.h).
function(brask_use_test_spooler tgt)
  set(spooler ${PROJECT_SOURCE_DIR}/roManager/printer/tests)
  target_sources(${tgt} PRIVATE ${spooler}/CupsTestServer.cpp)
  target_include_directories(${tgt} PRIVATE ${spooler})
  find_package(Cups REQUIRED)
  target_link_libraries(${tgt} PRIVATE Cups::Cups)
  set_source_files_properties(${spooler}/CupsTestServer.cpp TARGET_DIRECTORY ${tgt} PROPERTIES
                              SKIP_UNITY_BUILD_INCLUSION ON COMPILE_OPTIONS -fexec-charset=UTF-8)
endfunction()

# brask_add_fuzz_target(<name> <source> <test program> LIBS <libraries>): the
# fuzz entry in <source> is compiled into the test program, which replays the
# target's corpus; a fuzzing build (BRASK_FUZZ, clang) also makes it the fuzz
# program <build>/fuzz/<name> that scripts/fuzz.sh runs.
function(brask_add_fuzz_target name source test_program)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  # The entry's helpers keep names of their own; the source stays out of unity batches all the same.
  set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  if(TARGET ${test_program})
    target_sources(${test_program} PRIVATE ${source})
  endif()
  if(BRASK_FUZZ)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/testing)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_compile_definitions(${name} PRIVATE BRASK_FUZZ_ENTRY)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
      INSTALL_RPATH "$ORIGIN/../bin")
  endif()
endfunction()
