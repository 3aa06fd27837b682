# SPDX-License-Identifier: MIT
# Installs love-predict as a desktop program (the binary, its desktop entry,
# its icon in the hicolor theme and its AppStream metadata) and packages the
# installed tree as a .deb with CPack:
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

# The icon is drawn once, as the 32 x 32 XPM the window uses; the theme's
# larger sizes and the scalable one are made from it at build time.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui)
add_executable(love-icon-export ${_love_pkg_dir}/IconExport.cpp)
target_link_libraries(love-icon-export PRIVATE Qt6::Gui love::options)

set(_love_icon_source ${PROJECT_SOURCE_DIR}/resources/love-predict.xpm)
set(_love_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons/hicolor)
set(_love_icons)
foreach(_love_size IN ITEMS 32 64 128 256)
  set(_love_icon ${_love_icon_dir}/${_love_size}x${_love_size}/apps/${LOVE_APP_ID}.png)
  add_custom_command(
    OUTPUT ${_love_icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_love_icon_dir}/${_love_size}x${_love_size}/apps
    COMMAND love-icon-export ${_love_icon_source} ${_love_icon} ${_love_size}
    DEPENDS love-icon-export ${_love_icon_source}
    COMMENT "Drawing the ${_love_size}x${_love_size} application icon"
    VERBATIM)
  install(FILES ${_love_icon}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_love_size}x${_love_size}/apps)
  list(APPEND _love_icons ${_love_icon})
endforeach()
set(_love_icon ${_love_icon_dir}/scalable/apps/${LOVE_APP_ID}.svg)
add_custom_command(
  OUTPUT ${_love_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_love_icon_dir}/scalable/apps
  COMMAND love-icon-export ${_love_icon_source} ${_love_icon}
  DEPENDS love-icon-export ${_love_icon_source}
  COMMENT "Drawing the scalable application icon"
  VERBATIM)
install(FILES ${_love_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
list(APPEND _love_icons ${_love_icon})
add_custom_target(love-icons ALL DEPENDS ${_love_icons})

# The .deb: its library dependencies come from the binary (dpkg-shlibdeps);
# Qt alone does not bring the Thai glyphs or Thai word breaking the window
# needs, so those two packages are named here.
set(CPACK_PACKAGE_NAME love-predict)
set(CPACK_PACKAGE_VENDOR "The love-predict developers")
set(CPACK_PACKAGE_CONTACT "The love-predict developers <love-predict@example.invalid>")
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
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-thai-tlwg, libthai0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
