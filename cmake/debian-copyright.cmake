# Writes LICENSE in the machine-readable form of Debian's copyright file
# (copyright-format 1.0), so that the licence is written in one place:
#   cmake -DLICENSE=... -DOUTPUT=... -P debian-copyright.cmake
# LICENSE is the MIT licence, which Debian calls Expat: a title line, a blank
# line, the copyright line, then the licence text.
cmake_policy(VERSION 3.25)
file(STRINGS ${LICENSE} lines)
list(GET lines 2 copyright_line)
if(NOT copyright_line MATCHES "^Copyright \\(c\\) (.+)$")
  message(FATAL_ERROR "${LICENSE}: the third line is not the copyright line")
endif()
set(holder ${CMAKE_MATCH_1})
list(SUBLIST lines 3 -1 text_lines)
set(body "")
set(started OFF)
foreach(line IN LISTS text_lines)
  if(line STREQUAL "")
    if(started)
      string(APPEND body " .\n")
    endif()
  else()
    set(started ON)
    string(APPEND body " ${line}\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: chtconv

Files: *
Copyright: ${holder}
License: Expat
${body}")
