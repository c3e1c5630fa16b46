# Resources: each deliverable keeps its resources as text in res/ and compiles
# them into its library at build time with the host tool rescomp
# (tools/rescomp.cpp), which writes the library's exported resource table.
#
#   brask_add_resources(<target> <module-name> <files...>)
#
# Relative file names are taken from the calling directory. Files referenced
# from the scripts (bitmaps, raw data) are tracked through a depfile.

if(NOT TARGET rescomp)
  add_executable(rescomp ${CMAKE_CURRENT_LIST_DIR}/../tools/rescomp.cpp)
  # A host tool: no sanitizers, no unity batching, plain UTF-8 narrow strings.
  set_target_properties(rescomp PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools
    UNITY_BUILD OFF)
  target_compile_options(rescomp PRIVATE -fexec-charset=UTF-8 -fno-sanitize=all)
  target_link_options(rescomp PRIVATE -fno-sanitize=all)
endif()

function(brask_add_resources target module)
  set(inputs)
  foreach(f ${ARGN})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND inputs ${abs})
  endforeach()
  if(NOT inputs)
    message(FATAL_ERROR "brask_add_resources(${target}): no resource files given")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  set(dep ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.d)
  add_custom_command(
    OUTPUT ${out}
    COMMAND rescomp ${module} ${out} ${dep} ${inputs}
    DEPENDS rescomp ${inputs}
    DEPFILE ${dep}
    COMMENT "Compiling resources of ${module}"
    VERBATIM)
  # The generated table defines file-local names of its own: keep it out of unity batches.
  # Every library exports its table under the same name; the address sanitizer
  # would take that for a one-definition violation, so the table (data only) is
  # built without it.
  set_source_files_properties(${out} PROPERTIES
    GENERATED TRUE
    COMPILE_OPTIONS -fno-sanitize=all
    SKIP_UNITY_BUILD_INCLUSION ON
    SKIP_PRECOMPILE_HEADERS ON
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/platform)
  target_sources(${target} PRIVATE ${out})
endfunction()
