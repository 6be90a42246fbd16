# The page, chtconv.html: the formats library compiled to a WebAssembly
# module with the page's C layer (web/module.c), then one HTML file of the
# page's markup, style and scripts with the module inside it (its glue
# script, and its code in base64), which needs nothing beside it: it works
# opened from the disk and from any web server, and loads nothing.
# Included by browser-build.cmake for the web preset.

set(CHTCONV_MODULE_EXPORTS
  _malloc _free _chtconv_version _chtconv_free _chtconv_decode_cheat_file _chtconv_encode_cheat_file
  _chtconv_render_work_file _chtconv_render_text_list _chtconv_finding_sentence _chtconv_left_out_sentence _chtconv_utf8_from_cp932
  _chtconv_cp932_from_utf8 _chtconv_set_name_v1 _chtconv_web_read_text_form)
list(JOIN CHTCONV_MODULE_EXPORTS "," CHTCONV_MODULE_EXPORT_LIST)
add_executable(chtconv_module ${PROJECT_SOURCE_DIR}/web/module.c)
set_target_properties(chtconv_module PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON C_EXTENSIONS OFF)
target_link_libraries(chtconv_module PRIVATE chtconv::formats chtconv_warnings)
# The code arrives as bytes the page hands over (wasmBinary): the glue
# fetches nothing.
target_link_options(chtconv_module PRIVATE
  -sMODULARIZE=1 -sEXPORT_NAME=createChtconv -sENVIRONMENT=web,worker -sALLOW_MEMORY_GROWTH=1
  -sMAXIMUM_MEMORY=2147483648 -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0 --no-entry
  -sEXPORTED_FUNCTIONS=${CHTCONV_MODULE_EXPORT_LIST})

find_program(CHTCONV_NODE node REQUIRED)
set(CHTCONV_PAGE_PARTS
  ${PROJECT_SOURCE_DIR}/web/page.html ${PROJECT_SOURCE_DIR}/web/page.css ${PROJECT_SOURCE_DIR}/web/library.js
  ${PROJECT_SOURCE_DIR}/web/page.js ${PROJECT_SOURCE_DIR}/web/worker.js ${PROJECT_SOURCE_DIR}/web/texts.js)
set(CHTCONV_PAGE ${CMAKE_BINARY_DIR}/chtconv.html)
add_custom_command(
  OUTPUT ${CHTCONV_PAGE}
  COMMAND ${CHTCONV_NODE} ${PROJECT_SOURCE_DIR}/web/build_page.mjs ${CHTCONV_PAGE} ${PROJECT_SOURCE_DIR}/web
          $<TARGET_FILE_DIR:chtconv_module>/chtconv_module.js $<TARGET_FILE_DIR:chtconv_module>/chtconv_module.wasm
  DEPENDS chtconv_module ${CHTCONV_PAGE_PARTS} ${PROJECT_SOURCE_DIR}/web/build_page.mjs
  COMMENT "Building the page chtconv.html")
add_custom_target(chtconv_page ALL DEPENDS ${CHTCONV_PAGE})

# The page's tests in headless Chromium, against the outputs of the program
# of the default build; each says why where something they need is missing.
enable_testing()
set(CHTCONV_NATIVE_PROGRAM ${PROJECT_SOURCE_DIR}/build/default/chtconv CACHE FILEPATH
    "The command-line program whose outputs the page's are compared with")
set(CHTCONV_PLAYWRIGHT_DIR ${CMAKE_BINARY_DIR}/npm/node_modules/playwright-core CACHE PATH
    "playwright-core, installed from tests/web/package-lock.json")
set(CHTCONV_CHROMIUM /usr/lib/chromium/chromium-headless-shell CACHE FILEPATH "Debian's chromium-headless-shell")
add_test(NAME WebPage COMMAND ${CHTCONV_NODE} --test ${PROJECT_SOURCE_DIR}/tests/web/page_test.mjs)
set_tests_properties(WebPage PROPERTIES TIMEOUT 600 ENVIRONMENT
  "CHTCONV_PAGE=${CHTCONV_PAGE};CHTCONV_PROGRAM=${CHTCONV_NATIVE_PROGRAM};CHTCONV_PLAYWRIGHT=${CHTCONV_PLAYWRIGHT_DIR};CHTCONV_CHROMIUM=${CHTCONV_CHROMIUM};CHTCONV_SOURCE=${PROJECT_SOURCE_DIR}")
