# SPDX-License-Identifier: MIT
# Writes the package's changelog, gzip-compressed, in the format dpkg and
# lintian read, from CHANGELOG.md: each "## VERSION (YYYY-MM-DD)" heading
# opens an entry, each "- " line starts an item and lines indented by two
# spaces continue it.
#
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog.gz -DPACKAGE=name
#         -DVERSION=x.y.z "-DMAINTAINER=Name <address>" -P DebianChangelog.cmake
#
# The newest entry must be VERSION, so a release cannot leave its notes out.
foreach(_var IN ITEMS INPUT OUTPUT PACKAGE VERSION MAINTAINER)
  if(NOT DEFINED ${_var} OR "${${_var}}" STREQUAL "")
    message(FATAL_ERROR "DebianChangelog: ${_var} is not set")
  endif()
endforeach()

file(READ "${INPUT}" _text)
if(_text MATCHES ";")
  # A semicolon would split CMake's list of lines.
  message(FATAL_ERROR "${INPUT}: write it without semicolons")
endif()
string(REPLACE "\n" ";" _lines "${_text}")

# Day of the week of a Gregorian date (0 = Sunday), as a changelog date needs it.
function(_love_weekday year month day out)
  set(_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR _index "${month} - 1")
  list(GET _offsets ${_index} _offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR _weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${_offset} + ${day}) % 7")
  set(${out} ${_weekday} PARENT_SCOPE)
endfunction()

set(_days Sun Mon Tue Wed Thu Fri Sat)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(_out "")
set(_trailer "")
set(_first_version "")
set(_items 0)
set(_number 0)
foreach(_line IN LISTS _lines)
  math(EXPR _number "${_number} + 1")
  if(_line MATCHES "^## ([0-9][0-9A-Za-z.+~]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
    set(_version ${CMAKE_MATCH_1})
    set(_year ${CMAKE_MATCH_2})
    math(EXPR _month "${CMAKE_MATCH_3}")
    math(EXPR _day "${CMAKE_MATCH_4}")
    if(_month LESS 1 OR _month GREATER 12 OR _day LESS 1 OR _day GREATER 31)
      message(FATAL_ERROR "${INPUT}:${_number}: no such date")
    endif()
    if(NOT _trailer STREQUAL "")
      if(_items EQUAL 0)
        message(FATAL_ERROR "${INPUT}: an entry before line ${_number} lists no change")
      endif()
      string(APPEND _out "${_trailer}\n")
    endif()
    if(_first_version STREQUAL "")
      set(_first_version ${_version})
    endif()
    _love_weekday(${_year} ${_month} ${_day} _weekday)
    list(GET _days ${_weekday} _day_name)
    math(EXPR _month_index "${_month} - 1")
    list(GET _months ${_month_index} _month_name)
    string(APPEND _out "${PACKAGE} (${_version}) unstable; urgency=medium\n\n")
    set(_trailer "\n -- ${MAINTAINER}  ${_day_name}, ${CMAKE_MATCH_4} ${_month_name} ${_year} 00:00:00 +0000\n")
    set(_items 0)
  elseif(_trailer STREQUAL "" OR _line STREQUAL "")
    # The file's own heading and introduction, and blank lines.
  elseif(_line MATCHES "^- (.+)$")
    string(APPEND _out "  * ${CMAKE_MATCH_1}\n")
    math(EXPR _items "${_items} + 1")
  elseif(_line MATCHES "^  ([^ ].*)$" AND _items GREATER 0)
    string(APPEND _out "    ${CMAKE_MATCH_1}\n")
  else()
    message(FATAL_ERROR "${INPUT}:${_number}: an entry holds only \"- \" items and "
                        "their continuation lines, indented by two spaces")
  endif()
endforeach()
if(_trailer STREQUAL "" OR _items EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no release with its changes")
endif()
string(APPEND _out "${_trailer}")
if(NOT _first_version STREQUAL VERSION)
  message(FATAL_ERROR "${INPUT}: the newest entry is ${_first_version}, not ${VERSION}")
endif()

# gzip -n leaves out the file name and time, so the bytes depend on the text only.
get_filename_component(_dir "${OUTPUT}" DIRECTORY)
file(WRITE "${_dir}/changelog" "${_out}")
execute_process(COMMAND gzip -9 -n -c "${_dir}/changelog" OUTPUT_FILE "${OUTPUT}"
                RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "DebianChangelog: gzip failed")
endif()
