# Helpers shared by every folder: one way to declare a library, an executable and a test.

# What every target of this tree builds with: the include root, warnings and the source
# path. Libraries take it privately, so none of it reaches a program that consumes them.
add_library(tesvo_common INTERFACE)
target_include_directories(tesvo_common INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(tesvo_common INTERFACE -Wall -Wextra -Wshadow -Woverloaded-virtual)
# CI builds with -DTESVO_WERROR=ON so that any warning fails the build.
option(TESVO_WERROR "Treat compiler warnings as errors" OFF)
if(TESVO_WERROR)
  target_compile_options(tesvo_common INTERFACE -Werror)
endif()
target_compile_definitions(tesvo_common INTERFACE
  TESVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

if(TESVO_SANITIZE)
  string(REPLACE "," ";" _sans "${TESVO_SANITIZE}")
  foreach(s IN LISTS _sans)
    add_compile_options(-fsanitize=${s})
    add_link_options(-fsanitize=${s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer)
endif()

# tesvo_library(NAME [OBJECT] SOURCES ... [DEPS ...])
# Position-independent, so that the archives can go into a consumer's shared library.
function(tesvo_library name)
  cmake_parse_arguments(A "OBJECT" "" "SOURCES;DEPS" ${ARGN})
  if(A_OBJECT)
    add_library(${name} OBJECT ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:tesvo_common> PUBLIC ${A_DEPS})
endfunction()

# tesvo_executable(NAME SOURCES ... [DEPS ...])
function(tesvo_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tesvo_common ${A_DEPS})
endfunction()

# tesvo_test(NAME LABEL label SOURCES ... [DEPS ...] [ENVIRONMENT NAME=VALUE ...])
# One GoogleTest binary, its cases registered with CTest under the subsystem's label.
# ENVIRONMENT: variables set for each case ("NAME=VALUE").
function(tesvo_test name)
  cmake_parse_arguments(A "SERIAL" "LABEL;TIMEOUT" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  # SERIAL: the cases run with no other test beside them (timed runs that a busy machine
  # would slow unevenly).
  set(serial FALSE)
  if(A_SERIAL)
    set(serial TRUE)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE tesvo_common ${A_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${A_LABEL} TIMEOUT ${A_TIMEOUT} RUN_SERIAL ${serial}
      ENVIRONMENT "${A_ENVIRONMENT}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# Coverage builds (./tesvo coverage): gcc's --coverage on every target, without optimisation so
# that lines and branches map to the source, and with counters updated atomically: threads
# that count at once would otherwise lose counts and leave negative ones gcovr cannot read.
option(TESVO_COVERAGE "Build with gcc --coverage" OFF)
if(TESVO_COVERAGE)
  add_compile_options(--coverage -O0 -fprofile-update=atomic)
  add_link_options(--coverage)
endif()

# Fuzz builds instrument every library for coverage; the fuzz targets add the driver.
if(TESVO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
