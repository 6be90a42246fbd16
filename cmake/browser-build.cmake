# The build for the browser, with emscripten (the wasm preset): the formats
# library alone, and its unit tests that need nothing else, run under node.
# It keeps the library within what emscripten's libc++ has.  Included by
# CMakeLists.txt in place of the rest of the project.

enable_language(C)
include(${CMAKE_CURRENT_LIST_DIR}/formats-sources.cmake)
# Exceptions are caught, as in every other build: the C interface turns
# std::bad_alloc into a status.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
add_library(chtconv_formats STATIC ${CHTCONV_FORMATS_SOURCES})
add_library(chtconv::formats ALIAS chtconv_formats)
target_include_directories(chtconv_formats PUBLIC ${PROJECT_SOURCE_DIR}/include PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(chtconv_formats PRIVATE chtconv_warnings)

if(CHTCONV_BUILD_TESTS)
  enable_testing()
  # GoogleTest from the sources Debian's googletest package installs.
  set(CHTCONV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${CHTCONV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # The tests read their fixtures from the source tree through node.
  add_executable(chtconv_browser_tests ${CHTCONV_FORMATS_ALONE_TESTS})
  target_include_directories(chtconv_browser_tests PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(chtconv_browser_tests PRIVATE chtconv::formats GTest::gtest_main chtconv_warnings)
  target_compile_definitions(chtconv_browser_tests PRIVATE CHTCONV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_options(chtconv_browser_tests PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
  add_test(NAME BrowserUnitTests COMMAND chtconv_browser_tests)
  add_executable(chtconv_c_api_test ${PROJECT_SOURCE_DIR}/src/formats/c_api_test.c)
  set_target_properties(chtconv_c_api_test PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
  target_link_libraries(chtconv_c_api_test PRIVATE chtconv::formats)
  target_link_options(chtconv_c_api_test PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
  add_test(NAME BrowserCApi COMMAND chtconv_c_api_test ${PROJECT_SOURCE_DIR})
endif()
