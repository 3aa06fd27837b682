# SPDX-License-Identifier: MIT
# Installs love-predict as a desktop program (the binary, its desktop entry,
# its icon in the hicolor theme, its AppStream metadata, its manual page and
# its copyright and changelog) and packages the installed tree as a .deb with
# CPack:
#
#   cmake --install BUILD --prefix PREFIX
#   cd BUILD && cpack -G DEB
#
# Included from the top-level CMakeLists.txt once the program target exists.
if(NOT TARGET love-predict OR NOT UNIX OR APPLE OR CMAKE_CROSSCOMPILING)
  return()
endif()

include(GNUInstallDirs)

# The one name the desktop knows the program by: the desktop entry's file
# name, the icon's name, the AppStream id and the desktop file name that
# app/main.cpp gives Qt.
set(LOVE_APP_ID io.github.lovepredict.LovePredict)
set(_love_pkg_dir ${CMAKE_CURRENT_LIST_DIR})

install(TARGETS love-predict RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_love_pkg_dir}/${LOVE_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_love_pkg_dir}/${LOVE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Who answers for the .deb: its Maintainer field and the signature of each
# changelog entry. The project has no public address yet, so the default is
# whoever builds it, as Debian's tools take it (DEBFULLNAME and DEBEMAIL), or
# else the author of the last commit, which keeps two builds of one commit
# alike.
set(LOVE_PACKAGE_MAINTAINER "" CACHE STRING
    "Maintainer of the .deb, \"Name <address>\" (empty: DEBFULLNAME <DEBEMAIL>, else the last commit's author)")
set(_love_maintainer "${LOVE_PACKAGE_MAINTAINER}")
if(_love_maintainer STREQUAL "" AND NOT "$ENV{DEBEMAIL}" STREQUAL "")
  if("$ENV{DEBFULLNAME}" STREQUAL "")
    set(_love_maintainer "$ENV{DEBEMAIL}")
  else()
    set(_love_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
  endif()
endif()
if(_love_maintainer STREQUAL "")
  find_package(Git QUIET)
  if(Git_FOUND)
    # Only this tree's own history: a source tarball unpacked inside another
    # repository must not take that one's author.
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE _love_git_top OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
    file(REAL_PATH "${PROJECT_SOURCE_DIR}" _love_source_real)
    if(NOT _love_git_top STREQUAL "")
      file(REAL_PATH "${_love_git_top}" _love_git_top)
    endif()
    if(_love_git_top STREQUAL _love_source_real)
      execute_process(COMMAND ${GIT_EXECUTABLE} log -1 "--format=%an <%ae>"
                      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                      OUTPUT_VARIABLE _love_maintainer OUTPUT_STRIP_TRAILING_WHITESPACE
                      ERROR_QUIET)
    endif()
  endif()
endif()
if(NOT _love_maintainer MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  # The program builds, installs and tests without one; only the .deb (its
  # Maintainer field and its changelog's signatures) needs it, and cpack stops
  # at once, saying what to set (packaging/PackageCheck.cmake).
  message(STATUS "No maintainer for the .deb (no git history and no DEBEMAIL): the program "
                 "builds, but cpack needs DEBEMAIL or LOVE_PACKAGE_MAINTAINER")
  set(_love_maintainer "")
endif()

# The documents Debian wants with every package: the licence in a
# machine-readable copyright file, the changelog (made from CHANGELOG.md) and
# the manual page, the latter two compressed. gzip -n leaves out names and
# times, so the bytes depend on the text alone.
set(_love_doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE _love_license)
if(NOT _love_license MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: not the MIT licence's title, copyright line and text")
endif()
set(_love_holder "${CMAKE_MATCH_1}")
# In the copyright file the licence text continues a field: every line
# indented, blank lines written as " .".
string(REPLACE "\n\n" "\n.\n" _love_license_text "${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " _love_license_text "${_love_license_text}")
string(CONCAT _love_copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${PROJECT_NAME}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${_love_holder}\n"
  "License: Expat\n"
  " ${_love_license_text}\n")
file(CONFIGURE OUTPUT ${_love_doc}/copyright CONTENT "${_love_copyright}")

# The Debian changelog is signed by the maintainer: without one it is left
# out of the build and the install (tests/install knows), and the .deb is not
# made.
set(LOVE_DEBIAN_CHANGELOG OFF)
set(_love_docs ${_love_doc}/love-predict.6.gz)
if(NOT _love_maintainer STREQUAL "")
  set(LOVE_DEBIAN_CHANGELOG ON)
  list(APPEND _love_docs ${_love_doc}/changelog.gz)
  add_custom_command(
    OUTPUT ${_love_doc}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/CHANGELOG.md
            -DOUTPUT=${_love_doc}/changelog.gz -DPACKAGE=${PROJECT_NAME}
            -DVERSION=${PROJECT_VERSION} "-DMAINTAINER=${_love_maintainer}"
            -P ${_love_pkg_dir}/DebianChangelog.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${_love_pkg_dir}/DebianChangelog.cmake
    COMMENT "Writing the package's changelog"
    VERBATIM)
  install(FILES ${_love_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
endif()
add_custom_command(
  OUTPUT ${_love_doc}/love-predict.6.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${_love_pkg_dir}/love-predict.6 ${_love_doc}/love-predict.6
  COMMAND gzip -9 -n -f ${_love_doc}/love-predict.6
  DEPENDS ${_love_pkg_dir}/love-predict.6
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(love-docs ALL DEPENDS ${_love_docs})
install(FILES ${_love_doc}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
install(FILES ${_love_doc}/love-predict.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The icon is drawn twice: as the 32 x 32 pixel art (XPM) the window uses,
# which gives the sizes up to 32, where hand-placed pixels read best, and as a
# vector picture (SVG), rendered with rsvg-convert for the larger sizes and
# installed as it is for the scalable one.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
find_program(LOVE_RSVG_CONVERT rsvg-convert REQUIRED)
add_executable(love-icon-export ${_love_pkg_dir}/IconExport.cpp)
target_link_libraries(love-icon-export PRIVATE Qt6::Gui love::options)

set(_love_icon_pixels ${PROJECT_SOURCE_DIR}/resources/love-predict.xpm)
set(_love_icon_vector ${PROJECT_SOURCE_DIR}/resources/love-predict.svg)
set(_love_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor)
set(_love_icons)
foreach(_love_size IN ITEMS 16 24 32 48 64 128 256)
  set(_love_icon ${_love_icon_dir}/${_love_size}x${_love_size}/apps/${LOVE_APP_ID}.png)
  if(_love_size LESS_EQUAL 32)
    set(_love_draw love-icon-export ${_love_icon_pixels} ${_love_icon} ${_love_size})
    set(_love_from love-icon-export ${_love_icon_pixels})
  else()
    set(_love_draw ${LOVE_RSVG_CONVERT} -w ${_love_size} -h ${_love_size} -o ${_love_icon}
                   ${_love_icon_vector})
    set(_love_from ${_love_icon_vector})
  endif()
  add_custom_command(
    OUTPUT ${_love_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_love_icon_dir}/${_love_size}x${_love_size}/apps
    COMMAND ${_love_draw}
    DEPENDS ${_love_from}
    COMMENT "Drawing the ${_love_size}x${_love_size} application icon"
    VERBATIM)
  install(FILES ${_love_icon}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_love_size}x${_love_size}/apps)
  list(APPEND _love_icons ${_love_icon})
endforeach()
install(FILES ${_love_icon_vector} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${LOVE_APP_ID}.svg)
add_custom_target(love-icons ALL DEPENDS ${_love_icons})

# The .deb: its library dependencies come from the binary (dpkg-shlibdeps).
# Qt alone brings neither the Thai glyphs nor the Thai word breaking the
# window needs, so those packages are named here: the window draws Thai in
# Loma, which the whole TLWG set holds too. Qt reaches a Wayland desktop
# through a plugin that X11 users can do without.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The love-predict developers")
set(CPACK_PACKAGE_CONTACT "${_love_maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "playful love prediction from two names, in Thai")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Type your own name and the name of the one you love, in English letters,"
  "and press Predict. The vowels of the two names add up to a love number"
  "from 0 to 9, and the program shows the one of ten Thai paragraphs that"
  "belongs to it. The window is in Thai.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-tlwg-loma | fonts-thai-tlwg, libthai0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Moves the program to /usr/games and strips it as Debian does.
set(CPACK_PRE_BUILD_SCRIPTS ${_love_pkg_dir}/DebianLayout.cmake)
# Stops cpack before it stages anything when there is no maintainer.
set(CPACK_PROJECT_CONFIG_FILE ${_love_pkg_dir}/PackageCheck.cmake)
set(CPACK_LOVE_STRIP "${CMAKE_STRIP}")
include(CPack)
