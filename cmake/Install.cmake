include(CMakePackageConfigHelpers)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/quavel)
install(TARGETS quavel tolmicore EXPORT quavel FILE_SET HEADERS INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(QUAVEL_SELF_TESTS)
  install(TARGETS qarn EXPORT quavel)
  install(TARGETS quavel-selftest)
endif()
install(EXPORT quavel NAMESPACE quavel:: FILE quavelConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(quavelConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/quavelConfigVersion.cmake DESTINATION ${package_dir})

# The pkg-config file finds the prefix from its own place, so that the prefix can be moved.
file(RELATIVE_PATH pc_to_includes ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_FULL_INCLUDEDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/quavel.pc.in quavel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/quavel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
