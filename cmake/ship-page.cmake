# The page chtconv.html in the packages: beside chtconv.exe in the Windows
# zip, in /usr/share/chtconv of the Debian package.  A release build makes
# it where Debian's emscripten is found, in a build of its own
# (build/.../web, the web preset's configuration); without emscripten the
# packages go without it, and no other build needs emscripten.
set(CHTCONV_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake CACHE FILEPATH
    "emscripten's CMake toolchain, for the page shipped in the packages")
find_program(CHTCONV_EMCC emcc)
find_program(CHTCONV_NODE_FOR_PAGE node)
set(CHTCONV_SHIP_PAGE_DEFAULT OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CHTCONV_EMCC AND CHTCONV_NODE_FOR_PAGE
   AND EXISTS ${CHTCONV_EMSCRIPTEN_TOOLCHAIN})
  set(CHTCONV_SHIP_PAGE_DEFAULT ON)
endif()
option(CHTCONV_SHIP_PAGE "Build chtconv.html with emscripten and put it in the packages" ${CHTCONV_SHIP_PAGE_DEFAULT})
if(NOT CHTCONV_SHIP_PAGE)
  return()
endif()

set(CHTCONV_PAGE_BUILD ${CMAKE_CURRENT_BINARY_DIR}/web)
set(CHTCONV_SHIPPED_PAGE ${CHTCONV_PAGE_BUILD}/chtconv.html)
file(GLOB CHTCONV_PAGE_INPUTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/* ${PROJECT_SOURCE_DIR}/src/formats/*.cc
     ${PROJECT_SOURCE_DIR}/src/formats/*.h ${PROJECT_SOURCE_DIR}/include/chtconv/*.h)
# emscripten's tools find their node modules through NODE_PATH when node is
# not Debian's own.
set(CHTCONV_PAGE_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
add_custom_command(
  OUTPUT ${CHTCONV_SHIPPED_PAGE}
  COMMAND ${CHTCONV_PAGE_ENV} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${CHTCONV_PAGE_BUILD} -G Ninja
          --toolchain ${CHTCONV_EMSCRIPTEN_TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release -DCHTCONV_BUILD_TESTS=OFF
          -DCHTCONV_WEB_PAGE=ON > ${CHTCONV_PAGE_BUILD}.log
  COMMAND ${CHTCONV_PAGE_ENV} ${CMAKE_COMMAND} --build ${CHTCONV_PAGE_BUILD} --target chtconv_page
  DEPENDS ${CHTCONV_PAGE_INPUTS}
  COMMENT "Building the page chtconv.html with emscripten")
add_custom_target(chtconv_shipped_page ALL DEPENDS ${CHTCONV_SHIPPED_PAGE})
if(WIN32)
  install(FILES ${CHTCONV_SHIPPED_PAGE} DESTINATION . COMPONENT program)
else()
  install(FILES ${CHTCONV_SHIPPED_PAGE} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/chtconv COMPONENT program)
endif()
