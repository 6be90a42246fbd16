# The sources of the formats library, for each build that compiles it.
set(CHTCONV_FORMATS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/cheat_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/number_reading.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/text_list.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/work_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/version.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/whole_file.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/c_api.cc
)
# The unit tests that need the library alone.
set(CHTCONV_FORMATS_ALONE_TESTS
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/line_splitter_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/number_reading_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/../src/formats/whole_file_test.cc
)
