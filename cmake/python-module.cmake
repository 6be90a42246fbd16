# The Python module chtconv, built in the tree with Debian's pybind11 and
# tested with pytest, by the first Python that has pytest.  Without them,
# or in a build whose code Python cannot load (sanitizers, Windows), the
# test says why it is skipped.  pip builds the same module from
# python/pyproject.toml.

set(CHTCONV_PYTHON_SKIP "")
if(CHTCONV_SANITIZE OR WIN32)
  set(CHTCONV_PYTHON_SKIP "the module is not built in a sanitizer or Windows build")
else()
  find_program(CHTCONV_PYTHON_ON_PATH NAMES python3)
  set(CHTCONV_PYTHON "")
  foreach(candidate ${CHTCONV_PYTHON_ON_PATH} /usr/bin/python3)
    if(NOT CHTCONV_PYTHON AND EXISTS ${candidate})
      execute_process(COMMAND ${candidate} -c "import pytest" RESULT_VARIABLE no_pytest OUTPUT_QUIET ERROR_QUIET)
      if(no_pytest EQUAL 0)
        set(CHTCONV_PYTHON ${candidate})
      endif()
    endif()
  endforeach()
  if(NOT CHTCONV_PYTHON)
    set(CHTCONV_PYTHON_SKIP "no Python with pytest (apt-get install python3-pytest)")
  else()
    # The module is built as Python builds its own: its headers and its
    # file name's suffix, from the Python that tests it.
    execute_process(COMMAND ${CHTCONV_PYTHON} -c
                            "import sysconfig; print(sysconfig.get_paths()['include'] + ';' + sysconfig.get_config_var('EXT_SUFFIX'))"
                    OUTPUT_VARIABLE CHTCONV_PYTHON_BUILD OUTPUT_STRIP_TRAILING_WHITESPACE)
    list(GET CHTCONV_PYTHON_BUILD 0 CHTCONV_PYTHON_INCLUDE)
    list(GET CHTCONV_PYTHON_BUILD 1 CHTCONV_PYTHON_SUFFIX)
    find_path(CHTCONV_PYBIND11_INCLUDE pybind11/pybind11.h)
    if(NOT CHTCONV_PYBIND11_INCLUDE)
      set(CHTCONV_PYTHON_SKIP "pybind11 is not installed (apt-get install pybind11-dev)")
    elseif(NOT EXISTS ${CHTCONV_PYTHON_INCLUDE}/Python.h)
      set(CHTCONV_PYTHON_SKIP "the headers of ${CHTCONV_PYTHON} are not installed (apt-get install python3-dev)")
    endif()
  endif()
endif()

if(CHTCONV_PYTHON_SKIP)
  add_test(NAME PythonModule COMMAND sh -c "echo 'SKIP: ${CHTCONV_PYTHON_SKIP}'; exit 77")
else()
  add_library(chtconv_python MODULE ${PROJECT_SOURCE_DIR}/python/chtconv_module.cpp ${CHTCONV_FORMATS_SOURCES})
  target_include_directories(chtconv_python SYSTEM PRIVATE ${CHTCONV_PYBIND11_INCLUDE} ${CHTCONV_PYTHON_INCLUDE})
  target_include_directories(chtconv_python PRIVATE ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(chtconv_python PRIVATE chtconv_warnings)
  set_target_properties(chtconv_python PROPERTIES OUTPUT_NAME chtconv PREFIX "" SUFFIX ${CHTCONV_PYTHON_SUFFIX}
                        CXX_VISIBILITY_PRESET hidden LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/python)
  add_test(NAME PythonModule COMMAND ${CHTCONV_PYTHON} -m pytest -q -p no:cacheprovider ${PROJECT_SOURCE_DIR}/python/tests)
  set_tests_properties(PythonModule PROPERTIES ENVIRONMENT PYTHONPATH=${PROJECT_BINARY_DIR}/python)
endif()
set_tests_properties(PythonModule PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
