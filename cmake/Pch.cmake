# Precompiled headers shared by many targets. CMake gives a target one
# precompiled header for all its sources, and a header must be compiled with
# the flags of its users, so each shared header is built once by a target of
# its own (brask_pch_*) with those flags:
#   brask_pch_lib      the standard library, for the code page 932 sources and
#                      unity batches of libraries and plug-ins
#   brask_pch_test     GoogleTest and the standard library, for the test
#                      programs' code page 932 sources and unity batches
#   brask_pch_qt_lib   Qt, the standard library: the Qt sources of libraries
#                      and plug-ins, compiled one by one with UTF-8 literals
#   brask_pch_qt_test  the same with GoogleTest, for the test programs' Qt sources
# A header that no longer matches a user's flags is reported by -Winvalid-pch
# and read as text instead, so the build stays correct.
if(NOT BRASK_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  function(brask_use_test_pch tgt)
  endfunction()
  return()
endif()

find_package(Qt6 REQUIRED COMPONENTS Widgets)

set(brask_pch_std_headers
  <algorithm> <cstdio> <cstdlib> <cstring> <filesystem> <fstream> <functional>
  <map> <memory> <sstream> <string> <vector>)
set(brask_pch_qt_headers
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QDir>
  <QDockWidget> <QFileDialog> <QFileInfo> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QHeaderView> <QImage> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget>
  <QMainWindow> <QMdiArea> <QMdiSubWindow> <QMenu> <QMenuBar> <QMimeData>
  <QMouseEvent> <QPainter> <QPixmap> <QPlainTextEdit> <QPointer> <QPushButton>
  <QRadioButton> <QScreen> <QSplitter> <QStatusBar> <QTabWidget> <QTableView>
  <QTimer> <QToolBar> <QToolButton> <QTreeWidget> <QUrl> <QVBoxLayout> <QWidget>)

set(brask_pch_anchor ${CMAKE_BINARY_DIR}/brask_pch_anchor.cpp)
file(CONFIGURE OUTPUT ${brask_pch_anchor} CONTENT "// Anchors a precompiled header.\n")

# Position-independent code throughout: Qt has its users compile with -fPIC,
# executables too, and the test programs all do (brask_use_test_pch).
foreach(pch lib test qt_lib qt_test)
  add_library(brask_pch_${pch} OBJECT EXCLUDE_FROM_ALL ${brask_pch_anchor})
  set_target_properties(brask_pch_${pch} PROPERTIES UNITY_BUILD OFF POSITION_INDEPENDENT_CODE ON)
endforeach()
foreach(pch test qt_test)
  target_link_libraries(brask_pch_${pch} PRIVATE GTest::gtest)
  brask_test_compile_options(brask_pch_${pch})
endforeach()
target_precompile_headers(brask_pch_lib PRIVATE ${brask_pch_std_headers})
target_precompile_headers(brask_pch_test PRIVATE <gtest/gtest.h> ${brask_pch_std_headers})

foreach(pch qt_lib qt_test)
  # A macro defined here must be defined the same way in every user, so Qt's
  # module macros (QT_<MODULE>_LIB: which modules a user links), which none of
  # these headers reads, are left out; Qt's include folders are taken alone.
  foreach(module Core Gui Widgets)
    target_include_directories(brask_pch_${pch} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_compile_definitions(brask_pch_${pch} PRIVATE
    $<FILTER:$<TARGET_PROPERTY:Qt6::Core,INTERFACE_COMPILE_DEFINITIONS>,EXCLUDE,^QT_[A-Z]+_LIB$>)
  target_compile_options(brask_pch_${pch} PRIVATE -fexec-charset=UTF-8)
endforeach()
target_precompile_headers(brask_pch_qt_lib PRIVATE ${brask_pch_qt_headers} ${brask_pch_std_headers})
target_precompile_headers(brask_pch_qt_test PRIVATE ${brask_pch_qt_headers} ${brask_pch_std_headers}
  <gtest/gtest.h>)

# brask_use_test_pch(<test program>): its code page 932 sources and unity
# batches take GoogleTest and the standard library precompiled.
function(brask_use_test_pch tgt)
  target_compile_options(${tgt} PRIVATE -fPIC)
  target_precompile_headers(${tgt} REUSE_FROM brask_pch_test)
endfunction()

# Every target below <dir>, recursively.
function(brask_targets_below out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    brask_targets_below(below ${sub})
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Once every target exists: libraries and plug-ins compiled with the tree's
# own flags take the library header, except their sources of flags of their
# own; the UTF-8 sources of test programs leave the test programs' header, and
# those that include Qt or GoogleTest headers, in libraries, plug-ins and test
# programs, take the Qt header of their kind.
# A source that a program of other flags (a benchmark, -O3) also compiles keeps
# no header: source properties hold for every target of a folder, and GCC fails
# on a header built at another optimisation level instead of refusing it.
function(brask_use_qt_pch)
  brask_targets_below(targets ${CMAKE_SOURCE_DIR})
  get_directory_property(tree_options DIRECTORY ${CMAKE_SOURCE_DIR} COMPILE_OPTIONS)
  set(shared_with_others)
  foreach(tgt ${targets})
    get_target_property(type ${tgt} TYPE)
    get_target_property(is_test ${tgt} BRASK_TEST_PROGRAM)
    if(NOT type STREQUAL "EXECUTABLE" OR is_test)
      continue()
    endif()
    get_target_property(dir ${tgt} SOURCE_DIR)
    get_target_property(sources ${tgt} SOURCES)
    foreach(src ${sources})
      if(NOT src MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
        list(APPEND shared_with_others ${src})
      endif()
    endforeach()
  endforeach()
  foreach(tgt ${targets})
    get_target_property(type ${tgt} TYPE)
    get_target_property(is_test ${tgt} BRASK_TEST_PROGRAM)
    if(is_test)
      set(pch qt_test)
    elseif(type MATCHES "^(SHARED|MODULE|STATIC|OBJECT)_LIBRARY$" AND NOT tgt MATCHES "^brask_pch_")
      set(pch qt_lib)
    else()
      continue()
    endif()
    # An optimisation level, literal code page or sanitizer choice of the
    # target's own rules the library header out.
    set(lib_pch OFF)
    if(NOT is_test)
      get_target_property(own ${tgt} COMPILE_OPTIONS)
      if(own)
        list(REMOVE_ITEM own ${tree_options})
      endif()
      get_target_property(has_pch ${tgt} PRECOMPILE_HEADERS)
      get_target_property(reuses ${tgt} PRECOMPILE_HEADERS_REUSE_FROM)
      if(NOT own MATCHES "-O|-fexec-charset|-f(no-)?sanitize" AND NOT has_pch AND NOT reuses)
        target_precompile_headers(${tgt} REUSE_FROM brask_pch_lib)
        set(lib_pch ON)
      endif()
    endif()
    get_target_property(dir ${tgt} SOURCE_DIR)
    get_target_property(sources ${tgt} SOURCES)
    set(pch_dir ${CMAKE_BINARY_DIR}/CMakeFiles/brask_pch_${pch}.dir)
    foreach(src ${sources})
      if(NOT src MATCHES "\\.cpp$" OR src MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir})
      get_source_file_property(options ${src} TARGET_DIRECTORY ${tgt} COMPILE_OPTIONS)
      if(lib_pch AND options)
        set_property(SOURCE ${src} TARGET_DIRECTORY ${tgt} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
      endif()
      if(NOT "-fexec-charset=UTF-8" IN_LIST options OR NOT EXISTS ${src} OR src IN_LIST shared_with_others)
        continue()
      endif()
      if(is_test)
        set_property(SOURCE ${src} TARGET_DIRECTORY ${tgt} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
      endif()
      file(STRINGS ${src} uses REGEX "^[ \t]*#[ \t]*include[ \t]*<(Q|gtest/)" LIMIT_COUNT 1)
      if(NOT uses)
        continue()
      endif()
      set_property(SOURCE ${src} TARGET_DIRECTORY ${tgt} APPEND PROPERTY COMPILE_OPTIONS
        -Winvalid-pch -include ${pch_dir}/cmake_pch.hxx)
      set_property(SOURCE ${src} TARGET_DIRECTORY ${tgt} APPEND PROPERTY OBJECT_DEPENDS
        ${pch_dir}/cmake_pch.hxx.gch)
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL brask_use_qt_pch)
