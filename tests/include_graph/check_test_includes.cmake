# Reads every #include "folder/file" of the shared layers' tests (tests/shell, tests/host and
# tests/resident under TESTS_DIR, and every test header they reach, such as tests/support/*.h)
# and fails, naming file and line, on one of a calculator (programmer/, decimal/, financial/,
# scientific/) or of support/programs.h, the one test header that names the calculators. With
# LINKS_FILE, lines "binary: target..." giving what each shared-layer test binary links and
# waits for, a calculator or a program there fails the check too.
# Usage: cmake -DTESTS_DIR=<tests> [-DLINKS_FILE=<file>] -P check_test_includes.cmake
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/quoted_includes.cmake)
set(shared_folders shell host resident)
set(calculators programmer decimal financial scientific)
set(program_pattern "^tav[a-z](_program)?$")  # a program and its description: tavp, tavp_program
set(forbidden_header support/programs.h)

if(NOT IS_DIRECTORY "${TESTS_DIR}")
  message(FATAL_ERROR "no tests directory: '${TESTS_DIR}'")
endif()

set(faults "")
set(checked 0)
set(pending "")
foreach(folder IN LISTS shared_folders)
  file(GLOB_RECURSE files RELATIVE ${TESTS_DIR} ${TESTS_DIR}/${folder}/*.h
       ${TESTS_DIR}/${folder}/*.cpp)
  list(APPEND pending ${files})
endforeach()

# Each file once: the shared tests first, then the test headers they include, and so on.
set(seen "")
while(pending)
  list(POP_FRONT pending file)
  if(file IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${file})
  quoted_includes(${TESTS_DIR}/${file} includes)
  foreach(item IN LISTS includes)
    split_include("${item}" number target)
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "^[a-z_]+" to "${target}")
    if(to IN_LIST calculators OR target STREQUAL forbidden_header)
      string(APPEND faults "  ${file}:${number}: a shared-layer test may not include \"${target}\"\n")
    elseif(EXISTS ${TESTS_DIR}/${target} AND NOT IS_DIRECTORY ${TESTS_DIR}/${target})
      list(APPEND pending ${target})
    endif()
  endforeach()
endwhile()

if(LINKS_FILE)
  file(STRINGS ${LINKS_FILE} links)
  foreach(entry IN LISTS links)
    if(NOT entry MATCHES "^([a-z_]+):(.*)$")
      continue()
    endif()
    set(binary ${CMAKE_MATCH_1})
    string(REGEX REPLACE "[ \t]+" ";" targets "${CMAKE_MATCH_2}")
    foreach(target IN LISTS targets)
      if(target IN_LIST calculators OR target MATCHES "${program_pattern}")
        string(APPEND faults "  ${binary} may not link or wait for ${target}\n")
      endif()
    endforeach()
  endforeach()
endif()

# Faults are indented so that the message keeps one line each.
if(faults)
  message(FATAL_ERROR "shared-layer tests that reach a calculator:\n${faults}")
endif()
list(LENGTH seen files)
message(STATUS "${checked} includes of ${files} shared-layer test files reach no calculator")
