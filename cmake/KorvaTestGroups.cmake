# Read by CTest (not by the configuration): turns one GoogleTest executable into CTest tests that each run
# a group of its cases in one process.
#
# Starting a suite's process (the libraries, the QApplication, the fonts, the database) costs more than
# most cases do; one process per case spent most of a test run on starting processes. A group holds whole
# fixtures, packed in their order up to KORVA_GROUP_SIZE cases, and a fixture larger than that is cut into
# parts of that size, so that the groups stay short enough to keep every core busy to the end.
#
# In: KORVA_GROUP_EXE (the executable), KORVA_GROUP_OUT (the file of tests written from its list, made again
# when the executable is newer), KORVA_GROUP_PREFIX (the tests' names start with it), KORVA_GROUP_SIZE,
# KORVA_GROUP_ENV (the tests' environment), KORVA_GROUP_TIMEOUT (seconds a group may take).

function(_korva_group_quote out value)
  set(${out} "[==[${value}]==]" PARENT_SCOPE)
endfunction()

function(_korva_write_groups)
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${KORVA_GROUP_EXE}" --gtest_list_tests
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE rc TIMEOUT 120)
  if(NOT rc EQUAL 0)
    _korva_group_quote(name "${KORVA_GROUP_PREFIX}lista_de_casos")
    _korva_group_quote(exe "${KORVA_GROUP_EXE}")
    file(WRITE "${KORVA_GROUP_OUT}.tmp"
      "add_test(${name} ${exe} --gtest_list_tests)\n")
    file(RENAME "${KORVA_GROUP_OUT}.tmp" "${KORVA_GROUP_OUT}")
    message(WARNING "${KORVA_GROUP_EXE} não listou seus casos (${rc}): ${errors}")
    return()
  endif()

  # The listing: "Fixture." lines (with an optional "# TypeParam = …" comment), each followed by its
  # "  Case" lines (with an optional "# GetParam() = …" comment).
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(fixtures "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(fixture "${CMAKE_MATCH_1}")
      string(MAKE_C_IDENTIFIER "${fixture}" id)
      list(APPEND fixtures "${fixture}")
      set(cases_${id} "")
    elseif(line MATCHES "^  ([^ ]+)( .*)?$" AND DEFINED fixture)
      list(APPEND cases_${id} "${fixture}.${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(text "")
  set(group_name "")
  set(group_filter "")
  set(group_count 0)
  set(group_fixtures 0)
  macro(_korva_flush)
    if(group_count GREATER 0)
      if(group_fixtures GREATER 1)
        math(EXPR more "${group_fixtures} - 1")
        string(APPEND group_name "+${more}")
      endif()
      _korva_group_quote(name "${KORVA_GROUP_PREFIX}${group_name}")
      _korva_group_quote(exe "${KORVA_GROUP_EXE}")
      _korva_group_quote(filter "--gtest_filter=${group_filter}")
      _korva_group_quote(environment "${KORVA_GROUP_ENV}")
      string(APPEND text "add_test(${name} ${exe} ${filter})\n"
        "set_tests_properties(${name} PROPERTIES ENVIRONMENT ${environment} COST ${group_count}"
        " TIMEOUT ${KORVA_GROUP_TIMEOUT})\n")
    endif()
    set(group_name "")
    set(group_filter "")
    set(group_count 0)
    set(group_fixtures 0)
  endmacro()

  foreach(fixture IN LISTS fixtures)
    string(MAKE_C_IDENTIFIER "${fixture}" id)
    list(LENGTH cases_${id} n)
    if(n EQUAL 0)
      continue()
    endif()
    if(n GREATER KORVA_GROUP_SIZE)
      _korva_flush()
      set(part 0)
      foreach(case IN LISTS cases_${id})
        if(group_count EQUAL 0)
          math(EXPR part "${part} + 1")
          set(group_name "${fixture}/${part}")
          set(group_fixtures 1)
          set(group_filter "${case}")
        else()
          string(APPEND group_filter ":${case}")
        endif()
        math(EXPR group_count "${group_count} + 1")
        if(group_count EQUAL KORVA_GROUP_SIZE)
          _korva_flush()
        endif()
      endforeach()
      _korva_flush()
      continue()
    endif()
    math(EXPR total "${group_count} + ${n}")
    if(total GREATER KORVA_GROUP_SIZE)
      _korva_flush()
    endif()
    if(group_count EQUAL 0)
      set(group_name "${fixture}")
      set(group_filter "${fixture}.*")
    else()
      string(APPEND group_filter ":${fixture}.*")
    endif()
    math(EXPR group_count "${group_count} + ${n}")
    math(EXPR group_fixtures "${group_fixtures} + 1")
  endforeach()
  _korva_flush()

  file(WRITE "${KORVA_GROUP_OUT}.tmp" "${text}")
  file(RENAME "${KORVA_GROUP_OUT}.tmp" "${KORVA_GROUP_OUT}")
endfunction()

if(NOT EXISTS "${KORVA_GROUP_EXE}")
  # Not built: one test that fails, named for the executable.
  add_test("${KORVA_GROUP_PREFIX}NAO_COMPILADO" "${KORVA_GROUP_EXE}")
  return()
endif()
if(NOT EXISTS "${KORVA_GROUP_OUT}" OR "${KORVA_GROUP_EXE}" IS_NEWER_THAN "${KORVA_GROUP_OUT}")
  _korva_write_groups()
endif()
include("${KORVA_GROUP_OUT}")
