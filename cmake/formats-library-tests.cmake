# The tests of the formats library's whole-file layer and of its C
# interface, which need the library alone (GoogleTest aside), as a user
# has it.  Included from tests/CMakeLists.txt, where GoogleTest is found.

add_executable(chtconv_library_tests ${PROJECT_SOURCE_DIR}/src/formats/whole_file_test.cc)
target_link_libraries(chtconv_library_tests PRIVATE chtconv::formats GTest::gtest_main chtconv_warnings)
target_compile_definitions(chtconv_library_tests PRIVATE CHTCONV_SOURCE_DIR="${CHTCONV_HOST_ROOT}${PROJECT_SOURCE_DIR}")
gtest_discover_tests(chtconv_library_tests DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)

# The C interface when memory runs out, with the allocations the suite's
# test program can refuse.
target_sources(chtconv_tests PRIVATE ${PROJECT_SOURCE_DIR}/src/formats/c_api_memory_test.cc)

# The C interface from a C11 program, with the compiler's own warnings.
include(CheckLanguage)
check_language(C)
if(CMAKE_C_COMPILER)
  enable_language(C)
  add_executable(chtconv_c_api_test ${PROJECT_SOURCE_DIR}/src/formats/c_api_test.c)
  set_target_properties(chtconv_c_api_test PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_compile_options(chtconv_c_api_test PRIVATE -Wall -Wextra -Wpedantic)
  target_link_libraries(chtconv_c_api_test PRIVATE chtconv::formats)
  add_test(NAME CApi COMMAND chtconv_c_api_test "${CHTCONV_HOST_ROOT}${PROJECT_SOURCE_DIR}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/python-module.cmake)
