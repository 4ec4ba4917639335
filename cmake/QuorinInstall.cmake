# cmake --install: the three library layers, the headers under include/quorin/, the CMake package
# quorints3 (imported target quorin::quorints3) and the pkg-config module quorints3; built with
# SSH also quorints3_ssh (imported target quorin::quorints3_ssh, pkg-config module quorints3_ssh).
# Built with WebQuery also quorints3_webquery (imported target quorin::quorints3_webquery,
# pkg-config module quorints3_webquery).
# With the simulator built: ts3sim, and the simulator library (imported target quorin::simulator,
# headers under include/quorin/sim/) for a user's own tests.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS ${QUORIN_LIBRARIES} EXPORT quorints3Targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The simulator
if(TARGET qsim)
  install(TARGETS qsim EXPORT quorints3Targets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${QSIM_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorin/sim)
  install(TARGETS ts3sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set(QUORIN_INSTALL_SIMULATOR ON)
else()
  set(QUORIN_INSTALL_SIMULATOR OFF)
endif()
# quorin::quorints3_ssh or quorin::simulator link libssh: the package finds it for its consumer.
if(QUORIN_WITH_SSH OR (QUORIN_INSTALL_SIMULATOR AND QSIM_WITH_SSH))
  set(QUORIN_PACKAGE_NEEDS_LIBSSH ON)
else()
  set(QUORIN_PACKAGE_NEEDS_LIBSSH OFF)
endif()
# The interface headers and the internal ones they include (cmake/QuorinHeaders.cmake), each in its
# folder under include/quorin/.
foreach(header ${QUORIN_API_HEADERS} ${QUORIN_INTERNAL_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorin/${folder})
endforeach()
foreach(header ${QUORIN_PUBLIC_HEADERS})
  get_filename_component(name ${header} NAME)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/install-include/quorin/${name}
       CONTENT "#pragma once\n#include \"${header}\"\n")
  install(FILES ${PROJECT_BINARY_DIR}/install-include/quorin/${name}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quorin)
endforeach()

set(QUORIN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/quorints3)
install(EXPORT quorints3Targets NAMESPACE quorin:: DESTINATION ${QUORIN_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/quorints3-config.cmake.in
                              ${PROJECT_BINARY_DIR}/quorints3-config.cmake INSTALL_DESTINATION ${QUORIN_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/quorints3-config-version.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quorints3-config.cmake ${PROJECT_BINARY_DIR}/quorints3-config-version.cmake
        DESTINATION ${QUORIN_CMAKE_DIR})

# The prefix as seen from the .pc file, so that the installed tree can be moved.
file(RELATIVE_PATH QUORIN_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(${PROJECT_SOURCE_DIR}/cmake/quorints3.pc.in ${PROJECT_BINARY_DIR}/quorints3.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quorints3.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(QUORIN_WITH_SSH)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quorints3_ssh.pc.in ${PROJECT_BINARY_DIR}/quorints3_ssh.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/quorints3_ssh.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()

if(QUORIN_WITH_WEBQUERY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/quorints3_webquery.pc.in ${PROJECT_BINARY_DIR}/quorints3_webquery.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/quorints3_webquery.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()

if(TARGET tandrel)
  install(TARGETS tandrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
