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

# pkg-config files beside the CMake package, for builds that do not use
# CMake: kvcontrols (the controls over the platform), kvcontrols-display
# (the display host) and kvcontrols-testkit. The prefix is found from the
# file's own place, so the package can be installed under any --prefix.
function(kv_pkg_config name description requires libs)
  set(pc "${CMAKE_BINARY_DIR}/pkgconfig/${name}.pc")
  file(WRITE ${pc} "prefix=\${pcfiledir}/../..
libdir=\${prefix}/${CMAKE_INSTALL_LIBDIR}
includedir=\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}

Name: ${name}
Description: ${description}
Version: ${PROJECT_VERSION}
Requires: ${requires}
Libs: -L\${libdir} ${libs}
Cflags: -std=c++20 -I\${includedir}/kv
")
  install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
kv_pkg_config(kvcontrols "The Korvel custom controls over their windowing platform (headless)"
  "freetype2 fontconfig libpng" "-lkv_dateedit -lkv_calendar -lkv_buttons -lkv_platform -lkv_date")
kv_pkg_config(kvcontrols-display "The display host of the Korvel controls: X11, else SDL2"
  "kvcontrols xcb xcb-xkb xkbcommon xkbcommon-x11" "-lkv_display -l${CMAKE_DL_LIBS}")
kv_pkg_config(kvcontrols-testkit "Test support for programs on the Korvel controls"
  "kvcontrols" "-lkv_testkit")

# Everything the package installs, so that a tree built for one target (the
# demo's) can be installed: `cmake --build DIR --target kv_package`.
add_custom_target(kv_package DEPENDS ${kv_targets})
