# Installing the utility and network libraries: archives, headers under include/tesvo, a CMake
# package (find_package(tesvo) gives tesvo::util, tesvo::netlib and tesvo::downloader) and
# pkg-config files (tesvo-util, tesvo-netlib, tesvo-downloader). Everything installed refers
# to its own location only, so the installed tree may be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TESVO_INCLUDE_SUBDIR ${CMAKE_INSTALL_INCLUDEDIR}/tesvo)
set(TESVO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tesvo)
set(TESVO_PKGCONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# A program that builds the libraries in its own tree (add_subdirectory) sees the same
# headers as one that uses an installed copy: the public ones, staged under the build tree,
# and not the whole source tree.
set(TESVO_STAGED_INCLUDE ${PROJECT_BINARY_DIR}/include/tesvo)
foreach(group UTIL:util UTIL_DETAIL:util/detail NETLIB:netlib NETLIB_DETAIL:netlib/detail
    DOWNLOADER:netlib)
  string(REPLACE ":" ";" group "${group}")
  list(GET group 0 var)
  list(GET group 1 dir)
  foreach(h IN LISTS TESVO_${var}_HEADERS)
    get_filename_component(name ${h} NAME)
    configure_file(${h} ${TESVO_STAGED_INCLUDE}/${dir}/${name} COPYONLY)
  endforeach()
endforeach()
foreach(t tesvo_util tesvo_netlib tesvo_downloader)
  set_property(TARGET ${t} PROPERTY INTERFACE_INCLUDE_DIRECTORIES
    $<BUILD_INTERFACE:${TESVO_STAGED_INCLUDE}> $<INSTALL_INTERFACE:${TESVO_INCLUDE_SUBDIR}>)
  # The headers use C++17 (nested namespaces, inline constants).
  target_compile_features(${t} PUBLIC cxx_std_17)
endforeach()

# Archives, or shared libraries with -DBUILD_SHARED_LIBS=ON.
install(TARGETS tesvo_util tesvo_netlib tesvo_downloader
  EXPORT tesvoTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TESVO_UTIL_HEADERS} DESTINATION ${TESVO_INCLUDE_SUBDIR}/util)
install(FILES ${TESVO_UTIL_DETAIL_HEADERS} DESTINATION ${TESVO_INCLUDE_SUBDIR}/util/detail)
install(FILES ${TESVO_NETLIB_HEADERS} ${TESVO_DOWNLOADER_HEADERS}
  DESTINATION ${TESVO_INCLUDE_SUBDIR}/netlib)
install(FILES ${TESVO_NETLIB_DETAIL_HEADERS} DESTINATION ${TESVO_INCLUDE_SUBDIR}/netlib/detail)

install(EXPORT tesvoTargets NAMESPACE tesvo:: DESTINATION ${TESVO_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/tesvoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/tesvoConfig.cmake INSTALL_DESTINATION ${TESVO_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/tesvoConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/tesvoConfig.cmake ${PROJECT_BINARY_DIR}/tesvoConfigVersion.cmake
  DESTINATION ${TESVO_CMAKE_DIR})

# pkg-config finds the prefix from the file's own place (${pcfiledir}).
file(RELATIVE_PATH TESVO_PC_TO_PREFIX /${TESVO_PKGCONFIG_DIR} /)
string(REGEX REPLACE "/$" "" TESVO_PC_TO_PREFIX "${TESVO_PC_TO_PREFIX}")
foreach(lib util netlib downloader)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/pkgconfig/tesvo-${lib}.pc.in
    ${PROJECT_BINARY_DIR}/pkgconfig/tesvo-${lib}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/tesvo-${lib}.pc DESTINATION ${TESVO_PKGCONFIG_DIR})
endforeach()

# The documentation, under share/doc/tesvo: each library's guide and its changes, and the API
# reference when it was made in this build tree (the tesvo_docs target, or ./tesvo docs).
set(TESVO_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/tesvo)
foreach(lib util netlib)
  install(FILES ${PROJECT_SOURCE_DIR}/${lib}/README.md ${PROJECT_SOURCE_DIR}/${lib}/CHANGELOG.md
    DESTINATION ${TESVO_DOC_DIR}/${lib})
endforeach()
install(DIRECTORY ${PROJECT_BINARY_DIR}/docs/html DESTINATION ${TESVO_DOC_DIR} OPTIONAL)
find_program(TESVO_DOXYGEN doxygen)
if(TESVO_DOXYGEN)
  add_custom_target(tesvo_docs
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs
    COMMAND ${CMAKE_COMMAND} -E env TESVO_DOCS_OUT=${PROJECT_BINARY_DIR}/docs
      TESVO_VERSION=${PROJECT_VERSION} ${TESVO_DOXYGEN} docs/Doxyfile
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "API reference of the libraries into ${PROJECT_BINARY_DIR}/docs/html")
endif()
