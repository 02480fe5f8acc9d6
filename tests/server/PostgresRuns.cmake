# Runs the service's test binaries a second time against PostgreSQL: a fixture starts a
# throw-away cluster (postgres_cluster.sh) before the first such test and stops it after
# the last; the tests find its URI in the file named by TESVO_TEST_DB_FILE. Without a
# PostgreSQL server installed, nothing is added and the tests run on SQLite only.
include_guard(GLOBAL)

# Cached (and refreshed at every configure) so that each test folder sees them.
file(GLOB _pg_ctl /usr/lib/postgresql/*/bin/pg_ctl)
set(TESVO_PG_CTL "${_pg_ctl}" CACHE INTERNAL "")
set(TESVO_PG_STATE ${CMAKE_BINARY_DIR}/postgres-test CACHE INTERNAL "")

if(TESVO_PG_CTL)
  message(STATUS "PostgreSQL found: server and net tests also run against a test cluster")
  set(_cluster ${CMAKE_CURRENT_LIST_DIR}/postgres_cluster.sh)
  add_test(NAME postgres_cluster_start COMMAND ${_cluster} start ${TESVO_PG_STATE})
  add_test(NAME postgres_cluster_stop COMMAND ${_cluster} stop ${TESVO_PG_STATE})
  set_tests_properties(postgres_cluster_start PROPERTIES FIXTURES_SETUP tesvo_postgres
    LABELS postgres TIMEOUT 60)
  set_tests_properties(postgres_cluster_stop PROPERTIES FIXTURES_CLEANUP tesvo_postgres
    LABELS postgres TIMEOUT 60)
else()
  message(STATUS "PostgreSQL not installed: server and net tests run on SQLite only")
endif()

# tesvo_postgres_run(TARGET LABEL label FILTER gtest-filter)
# Registers TARGET's cases matching FILTER once more, named "postgres.<suite>.<case>".
# Call it in the folder that defines TARGET.
function(tesvo_postgres_run target)
  cmake_parse_arguments(A "" "LABEL;FILTER" "" ${ARGN})
  if(NOT TESVO_PG_CTL)
    return()
  endif()
  gtest_discover_tests(${target}
    TEST_PREFIX "postgres."
    TEST_FILTER "${A_FILTER}"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${A_LABEL} TIMEOUT 120 FIXTURES_REQUIRED tesvo_postgres
      ENVIRONMENT "TESVO_TEST_DB_FILE=${TESVO_PG_STATE}/uri"
    DISCOVERY_TIMEOUT 60)
endfunction()
