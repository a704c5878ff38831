# Holds the built backends to their contract (platform/backend.h): the
# object file of each backend in the layer's library may refer
#  - to no function of the Win32-style API (any function winapi.h declares),
#  - to no symbol another backend defines,
#  - and of the layer's other files only to the functions backend.h offers
#    and to the helpers text, pixel_format, child_composite, offscreen_gl and
#    x11_window.
# Each breach is listed as "<backend object>: <symbol>".
#
#   cmake -DNM=<nm> -DARCHIVE=<libgarden_platform.a> -DHEADERS=<platform dir>
#         -P backend_symbols.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var NM ARCHIVE HEADERS)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

set(helpers text.cpp.o pixel_format.cpp.o child_composite.cpp.o offscreen_gl.cpp.o x11_window.cpp.o)

# The names of the functions a header declares at the start of a line
# ("TYPE Name(", the type possibly const, qualified or a template).
function(declared_functions header out)
  file(STRINGS "${header}" lines
       REGEX "^(const )?[A-Za-z_][A-Za-z0-9_:<>]*[ *&]+[A-Za-z_][A-Za-z0-9_]*\\(")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(inline|constexpr|using|static_assert|return) ")
      continue()
    endif()
    string(REGEX REPLACE "^(const )?[A-Za-z_][A-Za-z0-9_:<>]*[ *&]+([A-Za-z_][A-Za-z0-9_]*)\\(.*$" "\\2" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

declared_functions("${HEADERS}/winapi.h" api)
declared_functions("${HEADERS}/backend.h" offered)
list(LENGTH api api_count)
# A header read wrongly would let every symbol pass.
if(api_count LESS 100 OR NOT "CreateWindowExA" IN_LIST api OR NOT "RaiseKey" IN_LIST offered)
  message(FATAL_ERROR "could not read the declarations of winapi.h (${api_count} found) or backend.h")
endif()

execute_process(COMMAND "${NM}" -A -C "${ARCHIVE}" OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${ARCHIVE}: ${err}")
endif()
# Square brackets (ABI tags) would disturb CMake's list splitting; they are
# no part of a function's name.
string(REGEX REPLACE "\\[abi:[A-Za-z0-9_]+\\]" "" listing "${listing}")
string(REPLACE "[" "(" listing "${listing}")
string(REPLACE "]" ")" listing "${listing}")
string(REPLACE ";" "," listing "${listing}")
string(REGEX MATCHALL "[^\n]+" lines "${listing}")

# Who defines what (strong definitions only: inline and template code is
# weak and may be in every object), and what each backend refers to.
set(backends)
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^.*:([^:]+\\.o):[ 0-9a-f]+ ([A-Za-z]) (.+)$")
    continue()
  endif()
  set(member "${CMAKE_MATCH_1}")
  set(type "${CMAKE_MATCH_2}")
  set(symbol "${CMAKE_MATCH_3}")
  string(MD5 key "${symbol}")
  if(type MATCHES "^[TDBRGS]$")
    set("defined_${key}" "${member}")
  elseif(type STREQUAL "U" AND member MATCHES "^backend_[a-z0-9_]+\\.cpp\\.o$")
    list(APPEND backends "${member}")
    list(APPEND "uses_${member}" "${symbol}")
  endif()
endforeach()
list(REMOVE_DUPLICATES backends)
list(LENGTH backends backend_count)
if(backend_count LESS 2)
  message(FATAL_ERROR "expected the SDL and headless backends in ${ARCHIVE}, found: ${backends}")
endif()

set(breaches)
foreach(backend IN LISTS backends)
  foreach(symbol IN LISTS "uses_${backend}")
    # The function's own name: what precedes its parameter list, without
    # a namespace.
    string(REGEX REPLACE "\\(.*$" "" qualified "${symbol}")
    string(REGEX REPLACE "^.*::" "" name "${qualified}")
    string(MD5 key "${symbol}")
    set(owner "${defined_${key}}")
    if(qualified IN_LIST api)
      list(APPEND breaches "${backend}: ${symbol} (a winapi.h call)")
    elseif(owner MATCHES "^backend_")
      list(APPEND breaches "${backend}: ${symbol} (defined by ${owner})")
    elseif(owner AND NOT owner IN_LIST helpers AND NOT name IN_LIST offered)
      list(APPEND breaches "${backend}: ${symbol} (of ${owner}, not offered by backend.h)")
    endif()
  endforeach()
endforeach()

if(breaches)
  list(JOIN breaches "\n  " text)
  message(FATAL_ERROR "backends reach past backend.h:\n  ${text}")
endif()
message(STATUS "${backends}: ${api_count} winapi.h functions, none used; nothing of each other")
