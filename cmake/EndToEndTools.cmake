# SPDX-License-Identifier: MIT
# The programs the end-to-end tests need besides the build: a private X
# desktop (Xvfb, openbox, xdotool), a headless Wayland one (sway, wtype,
# grim), and the Orca screen reader with its speech (orca, speech-dispatcher,
# and localedef for the Thai locale). A build whose machine lacks them still configures and runs the other
# tests, leaving these out with one line that names what is missing;
# scripts/test.sh installs them all (scripts/deps/test.txt), so there they run.
#
# Sets LOVE_E2E_X11, LOVE_E2E_WAYLAND and LOVE_E2E_ORCA, in the including directory, to
# whether those tests can run; says what is missing once per configure.

function(_love_find_e2e_tools result what)
  set(_missing "")
  foreach(_tool IN LISTS ARGN)
    string(TOUPPER "${_tool}" _name)
    find_program(LOVE_${_name} ${_tool})
    if(NOT LOVE_${_name})
      list(APPEND _missing ${_tool})
    endif()
  endforeach()
  get_property(_said GLOBAL PROPERTY LOVE_E2E_SAID_${result})
  if(_missing)
    list(JOIN _missing ", " _missing)
    if(NOT _said)
      set_property(GLOBAL PROPERTY LOVE_E2E_SAID_${result} TRUE)
      message(STATUS "End-to-end tests ${what} left out: ${_missing} missing "
                     "(scripts/install-deps.sh test installs them)")
    endif()
    set(${result} OFF PARENT_SCOPE)
  else()
    set(${result} ON PARENT_SCOPE)
  endif()
endfunction()

_love_find_e2e_tools(LOVE_E2E_X11 "on X11" Xvfb openbox xdotool)
_love_find_e2e_tools(LOVE_E2E_WAYLAND "on Wayland" sway wtype grim)
_love_find_e2e_tools(LOVE_E2E_ORCA "with Orca" orca speech-dispatcher localedef)
