# Shared settings of every target of the project.

# One interface target carries the Qt modules every layer may use (no widgets) and the warnings, so that
# all targets compile with the same flags. The widget layers (platform/ui, platform/reports, forms, the
# subsystems' windows, the shell, the launcher) add korva_widgets.
# No precompiled header: one holding Qt's widget headers is some 370 MB, and loading it made every
# compile slower than parsing the few headers a file really includes.
add_library(korva_common INTERFACE)
target_link_libraries(korva_common INTERFACE Qt6::Core Qt6::Gui Qt6::Sql Qt6::Network)
add_library(korva_widgets INTERFACE)
target_link_libraries(korva_widgets INTERFACE Qt6::Widgets Qt6::PrintSupport)
target_compile_options(korva_common INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(KORVA_WERROR)
  target_compile_options(korva_common INTERFACE -Werror)
endif()
target_compile_definitions(korva_common INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
target_include_directories(korva_common INTERFACE ${PROJECT_SOURCE_DIR})

# With KORVA_UNITY_LIBRARIES a target's files compile in batches of eight, one translation unit each: most
# of a file's compile time is parsing the Qt headers it includes, and a batch parses them once (the test
# command turns it on). Names of a file's own (its unnamed namespace) must then differ from those of the
# other files of its folder; a file that cannot share a batch is marked SKIP_UNITY_BUILD_INCLUSION.
# The targets whose files still share names of their own compile one file at a time.
set(KORVA_UNITY_EXCLUDED korva_customer_layouts_core korva_payables_core korva_payables_windows korva_items_core korva_soap
  korva_host_demo korva_entry_invoice_core korva_standins korva_xml_import_core
  korva_fiscal_services_core korva_fiscal_services_windows)
function(korva_unity target)
  if(KORVA_UNITY_LIBRARIES AND NOT target IN_LIST KORVA_UNITY_EXCLUDED)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# korva_library(name SOURCES... [LIBS ...]): a static library of the project.
function(korva_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC korva_common ${ARG_LIBS})
  korva_unity(${name})
endfunction()

# korva_shared_library(name SOURCES... [LIBS ...]): a shared library of the project, for layers of which
# the process must hold one copy (the launcher and the module both use them).
function(korva_shared_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
  target_link_libraries(${name} PUBLIC korva_common ${ARG_LIBS})
  korva_unity(${name})
endfunction()

# korva_executable(name SOURCES... [LIBS ...]): an executable whose sources compile like the libraries
# (position-independent).
function(korva_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${ARG_SOURCES})
  target_link_libraries(${name}_objects PUBLIC korva_common ${ARG_LIBS})
  korva_unity(${name}_objects)
  add_executable(${name} $<TARGET_OBJECTS:${name}_objects>)
  target_link_libraries(${name} PRIVATE ${name}_objects)
endfunction()

# korva_test(name SOURCES... [LIBS ...]): a GoogleTest executable; each test case becomes a CTest test.
function(korva_test name)
  # ALONE: fixtures that run in a group of their own (a case that waits on an outside program, so that a
  # slow start of it delays no other case and the group's timeout is its own).
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ALONE" ${ARGN})
  korva_executable(${name} SOURCES ${ARG_SOURCES} LIBS korva_test_support korva_widgets ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Test code is compiled without optimisation or debug information: it builds in half the time, and a
  # failing test is re-run under a debug build when it needs a debugger.
  target_compile_options(${name}_objects PRIVATE -O0 -g0)
  # With KORVA_UNITY_TESTS the suite's files compile in batches of one translation unit each, which saves
  # parsing the same Qt and GoogleTest headers once per file (the test command turns it on).
  if(KORVA_UNITY_TESTS)
    set_target_properties(${name}_objects PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # A suite's fixtures live in anonymous namespaces; in a batch GCC takes the files for headers.
    target_compile_options(${name}_objects PRIVATE -Wno-subobject-linkage)
  endif()
  # CTest runs the suite's cases in groups of whole fixtures, each group in one process
  # (cmake/KorvaTestGroups.cmake); the groups are listed from the executable when CTest first reads it.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_groups_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KORVA_GROUP_EXE \"$<TARGET_FILE:${name}>\")
set(KORVA_GROUP_OUT \"${CMAKE_CURRENT_BINARY_DIR}/${name}_groups.cmake\")
set(KORVA_GROUP_PREFIX \"${name}.\")
set(KORVA_GROUP_SIZE ${KORVA_TEST_GROUP_SIZE})
set(KORVA_GROUP_ENV \"QT_QPA_PLATFORM=offscreen\")
set(KORVA_GROUP_TIMEOUT 900)
set(KORVA_GROUP_ALONE \"${ARG_ALONE}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/KorvaTestGroups.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# How many cases CTest runs in one process at most (see cmake/KorvaTestGroups.cmake).
set(KORVA_TEST_GROUP_SIZE 12 CACHE STRING "Casos de teste por processo")

include(GoogleTest)

# korva_placeholder(name): the target of a layer whose folder has no code yet; the layers above may
# already link it, and the first source file turns it into a korva_library.
function(korva_placeholder name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE korva_common)
endfunction()

# korva_check_no_widgets(targets...): fails the configuration when one of the targets reaches Qt's widget
# modules through what it links, directly or through another target.
function(_korva_widget_path target out visited)
  if(target IN_LIST ${visited})
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  list(APPEND ${visited} ${target})
  set(${visited} ${${visited}} PARENT_SCOPE)
  if(target MATCHES "^Qt6::(Widgets|PrintSupport)$" OR target STREQUAL "korva_widgets")
    set(${out} ${target} PARENT_SCOPE)
    return()
  endif()
  if(NOT TARGET ${target})
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  set(libs "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND libs ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND libs ${interface})
  endif()
  foreach(lib IN LISTS libs)
    _korva_widget_path(${lib} path ${visited})
    set(${visited} ${${visited}} PARENT_SCOPE)
    if(path)
      set(${out} "${target} -> ${path}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(korva_check_no_widgets)
  foreach(target IN LISTS ARGN)
    set(visited "")
    _korva_widget_path(${target} path visited)
    if(path)
      message(FATAL_ERROR "${target} may not link Qt widgets, but reaches them: ${path}")
    endif()
  endforeach()
endfunction()
