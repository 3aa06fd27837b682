# SPDX-License-Identifier: MIT
# Read by cpack before it builds anything (CPACK_PROJECT_CONFIG_FILE). The
# .deb names its maintainer and signs its changelog with them; a tree without
# git history (a source tarball) has no last commit's author to take, so
# cpack stops here with one line saying what to set, instead of a package
# without a changelog or a wall of CPack's own errors.
if(CPACK_GENERATOR STREQUAL "DEB" AND "${CPACK_PACKAGE_CONTACT}" STREQUAL "")
  message(FATAL_ERROR "No .deb maintainer: configure with DEBEMAIL or LOVE_PACKAGE_MAINTAINER set")
endif()
