# The three ways a program gets the libraries, chosen by the cache variables below; each
# leaves the targets tesvo::util, tesvo::netlib and tesvo::downloader defined.
#   TESVO_SOURCE_DIR=<tree>       builds them from a source tree (add_subdirectory; only the
#                                 libraries are built, and only threads, libcurl and liblzo2
#                                 are looked for)
#   TESVO_EXAMPLES_PKGCONFIG=ON   pkg-config files tesvo-util, tesvo-netlib, tesvo-downloader
#   otherwise                     find_package(tesvo), the installed CMake package
set(TESVO_SOURCE_DIR "" CACHE PATH "Build the libraries from this source tree")
option(TESVO_EXAMPLES_PKGCONFIG "Find the libraries with pkg-config, not find_package" OFF)

if(TESVO_SOURCE_DIR)
  add_subdirectory(${TESVO_SOURCE_DIR} tesvo)
elseif(TESVO_EXAMPLES_PKGCONFIG)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TESVO_UTIL REQUIRED IMPORTED_TARGET tesvo-util)
  pkg_check_modules(TESVO_NETLIB REQUIRED IMPORTED_TARGET tesvo-netlib)
  pkg_check_modules(TESVO_DOWNLOADER REQUIRED IMPORTED_TARGET tesvo-downloader)
  add_library(tesvo::util ALIAS PkgConfig::TESVO_UTIL)
  add_library(tesvo::netlib ALIAS PkgConfig::TESVO_NETLIB)
  add_library(tesvo::downloader ALIAS PkgConfig::TESVO_DOWNLOADER)
else()
  find_package(tesvo 0.1 REQUIRED)
endif()
