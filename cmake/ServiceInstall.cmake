# Installing the game web service for a systemd machine: tesvo-server, its unit template
# (deploy/tesvo-server@.service.in, filled in with these paths), the readiness wait its
# ExecStartPost runs, and the shipped settings as the sample for /etc/tesvo/settings.json.
# The unit goes to lib/systemd/system under the prefix (-DTESVO_SYSTEMD_UNIT_DIR=... for
# another place, e.g. /etc/systemd/system with a prefix of /opt/tesvo).
set(TESVO_BIN_DIR ${CMAKE_INSTALL_FULL_BINDIR})
set(TESVO_LIBEXEC_DIR ${CMAKE_INSTALL_FULL_LIBEXECDIR}/tesvo)
set(TESVO_SHARE_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tesvo)
set(TESVO_SYSTEMD_UNIT_DIR ${CMAKE_INSTALL_PREFIX}/lib/systemd/system
  CACHE PATH "where the tesvo-server@.service unit is installed")
set(TESVO_UNIT_DIR ${TESVO_SYSTEMD_UNIT_DIR})
configure_file(${PROJECT_SOURCE_DIR}/deploy/tesvo-server@.service.in
  ${PROJECT_BINARY_DIR}/deploy/tesvo-server@.service @ONLY)
install(TARGETS tesvo-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT service)
install(FILES ${PROJECT_BINARY_DIR}/deploy/tesvo-server@.service
  DESTINATION ${TESVO_SYSTEMD_UNIT_DIR} COMPONENT service)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/deploy/wait_ready.sh DESTINATION ${TESVO_LIBEXEC_DIR}
  RENAME tesvo-wait-ready COMPONENT service)
install(FILES ${PROJECT_SOURCE_DIR}/Data/settings.json DESTINATION ${TESVO_SHARE_DIR}
  COMPONENT service)
