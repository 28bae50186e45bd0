# What "make install" / "cmake --install" puts in place, and the Debian package made from it
# ("make package": chanbox_<version>_<arch>.deb).
# Installing (and packaging) takes the programs as built and builds nothing, so that a tree with
# the tests switched on is not built whole for a package: "make install" and "make package"
# build the two programs first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
install(TARGETS chanbox chanbox-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/chanbox.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# bash-completion loads a command's completion by the command's name; the one file serves both.
foreach(program chanbox chanbox-sim)
  install(FILES doc/chanbox.bash-completion
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chanbox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "back up and restore the memory channels of an ICOM IC-R7000")
set(CHANBOX_MAINTAINER "chanbox maintainers <chanbox@localhost>" CACHE STRING
  "The package's Maintainer field: a name and an address")
set(CPACK_PACKAGE_CONTACT "${CHANBOX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies come from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION
  "chanbox reads the 99 memory channels of an ICOM IC-R7000 communications
receiver over its CI-V serial link into plain-text frequency files, and
programs them back. It is a full-screen 80x25 text-mode menu, with
command-line tools for scripts (backup, restore, show, convert, ports,
detect). chanbox-sim is a simulated receiver on a pseudo-terminal for
trying chanbox without a radio.")
include(CPack)
