# kv_headers(files...) adds headers of the current folder to the installed
# package; the others (internal.h and the like) stay in the tree.
function(kv_headers)
  foreach(h ${ARGN})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${h})
    set_property(GLOBAL APPEND PROPERTY KV_INSTALL_HEADERS ${rel})
  endforeach()
endfunction()

# kv_library(name SOURCES ... [HEADERS ...] [DEPS ...] [PRIVATE_DEPS ...])
# builds the static library kv_<name> (libkv_<name>.a), known as kv::<name>
# in this tree and to programs that use the installed package. Headers are
# included as "folder/file.h" from the source root (installed under
# include/kv); HEADERS are the public ones.
function(kv_library name)
  cmake_parse_arguments(KV "" "" "SOURCES;HEADERS;DEPS;PRIVATE_DEPS" ${ARGN})
  kv_headers(${KV_HEADERS})
  add_library(kv_${name} ${KV_SOURCES})
  add_library(kv::${name} ALIAS kv_${name})
  set_target_properties(kv_${name} PROPERTIES EXPORT_NAME ${name})
  target_include_directories(kv_${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kv>)
  target_link_libraries(kv_${name} PUBLIC ${KV_DEPS} PRIVATE ${KV_PRIVATE_DEPS})
  # The headers are C++20: a program that links a library compiles as C++20.
  target_compile_features(kv_${name} PUBLIC cxx_std_20)
  set_property(GLOBAL APPEND PROPERTY KV_INSTALL_TARGETS kv_${name})
endfunction()

# kv_test(name SOURCES ... DEPS ...) builds the GoogleTest program test_<name>
# and registers each of its tests with CTest.
function(kv_test name)
  cmake_parse_arguments(KV "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(test_${name} ${KV_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${KV_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    KV_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output"
    KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KV_TEST_OUTPUT_DIR=${CMAKE_BINARY_DIR}/test-output")
endfunction()
