# The formats library, chtconv::formats: the cheat file, the work file and
# the text list over bytes, with nothing of the file system.  Static, or
# shared with BUILD_SHARED_LIBS; the program always links a static copy.
# Installed in the component `dev` with its headers, a CMake package
# (find_package(chtconv)) and a pkg-config file (chtconv.pc).

# Where the system has a folder of libraries per architecture (Debian's
# multiarch), the library, its CMake package and its .pc go there, as
# packages and cross builds look for them.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CMAKE_INSTALL_LIBDIR)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

include(${CMAKE_CURRENT_LIST_DIR}/formats-sources.cmake)
# The library's version is its own, apart from the program's, and lives in
# include/chtconv/version.h alone.  Its major version is raised with every
# change to the interface that breaks programs linked against the shared
# library, and so is the SOVERSION.
file(STRINGS include/chtconv/version.h CHTCONV_VERSION_LINES REGEX "^#define CHTCONV_VERSION_(MAJOR|MINOR|PATCH) ")
foreach(part MAJOR MINOR PATCH)
  string(REGEX REPLACE ".*#define CHTCONV_VERSION_${part} ([0-9]+).*" "\\1" CHTCONV_FORMATS_VERSION_${part}
                       "${CHTCONV_VERSION_LINES}")
endforeach()
set(CHTCONV_FORMATS_VERSION
    ${CHTCONV_FORMATS_VERSION_MAJOR}.${CHTCONV_FORMATS_VERSION_MINOR}.${CHTCONV_FORMATS_VERSION_PATCH})
set(CHTCONV_FORMATS_SOVERSION ${CHTCONV_FORMATS_VERSION_MAJOR})

function(chtconv_formats_target name type)
  add_library(${name} ${type} ${CHTCONV_FORMATS_SOURCES})
  target_include_directories(${name}
    PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:chtconv_warnings>)
  # Only what the headers mark CHTCONV_API is seen from outside.
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

chtconv_formats_target(chtconv_formats "")
add_library(chtconv::formats ALIAS chtconv_formats)
set_target_properties(chtconv_formats PROPERTIES
  OUTPUT_NAME chtconv EXPORT_NAME formats VERSION ${CHTCONV_FORMATS_VERSION} SOVERSION ${CHTCONV_FORMATS_SOVERSION})
get_target_property(CHTCONV_FORMATS_TYPE chtconv_formats TYPE)
# The installed static library is machine code alone, which any compiler's
# linker takes: link-time optimisation would leave bytecode that only the
# same compiler, of the same version, can link.
if(CHTCONV_FORMATS_TYPE STREQUAL "STATIC_LIBRARY")
  set_target_properties(chtconv_formats PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
endif()
if(CHTCONV_FORMATS_TYPE STREQUAL "SHARED_LIBRARY")
  target_compile_definitions(chtconv_formats PRIVATE CHTCONV_BUILDING_SHARED INTERFACE CHTCONV_SHARED)
  if(NOT WIN32 AND NOT APPLE)
    # The template code of the standard library that the library uses would
    # otherwise be exported too: the version script keeps the namespace.
    target_link_options(chtconv_formats PRIVATE
      "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/formats-library.map")
    set_target_properties(chtconv_formats PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/formats-library.map)
  endif()
  set(CHTCONV_PC_CFLAGS " -DCHTCONV_SHARED")
  chtconv_formats_target(chtconv_formats_static STATIC)
  set(CHTCONV_FORMATS_FOR_PROGRAM chtconv_formats_static)
else()
  set(CHTCONV_PC_CFLAGS "")
  set(CHTCONV_FORMATS_FOR_PROGRAM chtconv_formats)
endif()

# The Windows zip is the program's alone: the library is installed where
# packages of it are made, on the other systems.
if(NOT WIN32)
  install(TARGETS chtconv_formats EXPORT chtconvTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev NAMELINK_COMPONENT dev
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev)
  install(DIRECTORY include/chtconv DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT dev)
  set(CHTCONV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/chtconv)
  install(EXPORT chtconvTargets NAMESPACE chtconv:: DESTINATION ${CHTCONV_CMAKE_DIR} COMPONENT dev)
  configure_package_config_file(cmake/chtconvConfig.cmake.in ${PROJECT_BINARY_DIR}/chtconvConfig.cmake
    INSTALL_DESTINATION ${CHTCONV_CMAKE_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/chtconvConfigVersion.cmake VERSION ${CHTCONV_FORMATS_VERSION}
    COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/chtconvConfig.cmake ${PROJECT_BINARY_DIR}/chtconvConfigVersion.cmake
    DESTINATION ${CHTCONV_CMAKE_DIR} COMPONENT dev)
  # The .pc finds the prefix from where it lies, so that the installed tree
  # may be moved or installed under another prefix.
  file(RELATIVE_PATH CHTCONV_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
  configure_file(cmake/chtconv.pc.in ${PROJECT_BINARY_DIR}/chtconv.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/chtconv.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
endif()

# The speed of the whole-file calls, beside the Python module's
# (python/benchmark.py).  Built when asked for, never by default.
if(NOT WIN32)
  add_executable(whole_file_speed EXCLUDE_FROM_ALL bench/whole_file_speed.cc)
  target_link_libraries(whole_file_speed PRIVATE chtconv::formats chtconv_warnings)
endif()
