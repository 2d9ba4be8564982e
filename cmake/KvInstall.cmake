# The package: the libraries, their public headers (kv_headers) under
# include/kv, and the CMake files for find_package(KvControls).
include(CMakePackageConfigHelpers)
get_property(kv_targets GLOBAL PROPERTY KV_INSTALL_TARGETS)
install(TARGETS ${kv_targets} EXPORT KvControlsTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
get_property(kv_public_headers GLOBAL PROPERTY KV_INSTALL_HEADERS)
foreach(h ${kv_public_headers})
  get_filename_component(dir ${h} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kv/${dir})
endforeach()
install(EXPORT KvControlsTargets NAMESPACE kv:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KvControls)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KvControlsConfig.cmake.in
  ${CMAKE_BINARY_DIR}/KvControlsConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KvControls)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KvControlsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KvControlsConfig.cmake ${CMAKE_BINARY_DIR}/KvControlsConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/KvControls)
