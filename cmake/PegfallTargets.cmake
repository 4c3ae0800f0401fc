# Shared settings for our own targets: warnings as errors, the repository root on
# the include path (`#include "engine/scene/game_object.h"`).

function(pegfall_defaults target)
  # g++ 12 at -O3 reports impossible std::string memcpy overlaps (GCC bug
  # 105329): turn -Wrestrict off there.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-error=deprecated-declarations
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# pegfall_library(NAME SOURCES... [DEPS targets...])
function(pegfall_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  pegfall_defaults(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# pegfall_test(NAME SOURCES... DEPS targets... [LABELS ...] [PROPERTIES name value ...])
# One GoogleTest binary; its cases are listed for CTest when the tests run,
# so the build does not start every sanitized binary. The shared test main
# (tests/support/test_main.cpp) selects SDL's dummy drivers unless the
# environment already names others, and sets PEGFALL_SOURCE_DIR. PROPERTIES
# go on every case (a fixture the cases need, their environment).
function(pegfall_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  pegfall_defaults(${name})
  target_compile_definitions(${name} PRIVATE PEGFALL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gmock)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  # Labels go on after discovery: the discovery script flattens a list
  # property, which would keep only the first label.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${ARG_PROPERTIES})
  set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_script}
       "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
endfunction()
