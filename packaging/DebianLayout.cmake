# SPDX-License-Identifier: MIT
# Run by CPack on the staged files just before it builds the .deb
# (CPACK_PRE_BUILD_SCRIPTS). Debian keeps games, and their section 6 manual
# pages, in /usr/games, so the package puts the program there; an install
# with `cmake --install` keeps it in bin/, where a user's PATH looks. It also
# strips the notes that neither running nor debugging the program needs, as
# Debian's own packages do.
set(_prefix "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(_program "${_prefix}/bin/love-predict")
if(NOT EXISTS "${_program}")
  message(FATAL_ERROR "DebianLayout: ${_program} was not staged")
endif()
execute_process(COMMAND "${CPACK_LOVE_STRIP}" --remove-section=.comment --remove-section=.note
                        --strip-unneeded "${_program}"
                RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
  message(FATAL_ERROR "DebianLayout: ${CPACK_LOVE_STRIP} failed on ${_program}")
endif()
file(MAKE_DIRECTORY "${_prefix}/games")
file(RENAME "${_program}" "${_prefix}/games/love-predict")
file(GLOB _left "${_prefix}/bin/*")
if(_left)
  message(FATAL_ERROR "DebianLayout: ${_left} would stay in bin/")
endif()
file(REMOVE_RECURSE "${_prefix}/bin")
