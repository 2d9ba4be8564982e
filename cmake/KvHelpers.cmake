# kv_library(name [DEPS ...]) builds one library from every source under the
# folder; headers are included as "folder/file.h" from the source root.
function(kv_library name)
  cmake_parse_arguments(KV "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER srcs EXCLUDE REGEX "/host/sdl/")
  if(srcs)
    add_library(${name} ${srcs})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  add_library(kv::${name} ALIAS ${name})
  target_include_directories(${name} ${scope}
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kv>)
  target_link_libraries(${name} ${scope} ${KV_DEPS})
  set_property(GLOBAL APPEND PROPERTY KV_INSTALL_TARGETS ${name})
endfunction()

# kv_test(name DEPS ...) builds one GoogleTest program from tests/<name>/*.cpp.
function(kv_test name)
  cmake_parse_arguments(KV "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${KV_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    KV_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output"
    KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KV_TEST_OUTPUT_DIR=${CMAKE_BINARY_DIR}/test-output")
endfunction()
