# Every outside library comes from Debian's packages (see ./tesvo for the package list).
# The libraries' own needs are in LibDependencies.cmake; these are the game's and the tests'.
include(${CMAKE_CURRENT_LIST_DIR}/LibDependencies.cmake)
find_package(PkgConfig REQUIRED)
find_package(GTest REQUIRED)
find_package(OpenSSL REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
# The voice that speaks the quiz's words (its voice data comes from espeak-ng-data).
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)

# cpp-httplib: the HTTP client and stand-in servers of the tests and the service benchmark
# (the service itself is on Boost.Beast). Debian ships it split: declarations in the header,
# the code in libcpp-httplib.
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
add_library(tesvo_httplib INTERFACE)
target_include_directories(tesvo_httplib INTERFACE ${HTTPLIB_INCLUDE_DIR})
# Debian's library is built with TLS and compression (its cpp-httplib.pc says so); the same
# three switches must be on here, or Client and Request are smaller in our code than in the
# library, which then writes past the end of every Client we make. 0.11.4 leaves Nagle on and
# writes header and body apart, which stalls replies against delayed ACKs: TCP_NODELAY is on
# in our code, but the library's own constructors were built with the default, so servers and
# clients must also call set_tcp_nodelay(true) themselves.
target_compile_definitions(tesvo_httplib INTERFACE CPPHTTPLIB_TCP_NODELAY=true
  CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT)
find_library(HTTPLIB_LIBRARY cpp-httplib REQUIRED)
target_link_libraries(tesvo_httplib INTERFACE ${HTTPLIB_LIBRARY} OpenSSL::SSL OpenSSL::Crypto
  Threads::Threads)

# Benchmark anchors: optional so that a build without them still works.
find_path(ENET_INCLUDE_DIR enet/enet.h)
find_library(ENET_LIBRARY enet)
find_path(CSV_INCLUDE_DIR csv.h)
find_library(CSV_LIBRARY csv)
