# The Debian package (cpack -G DEB in the build folder): the installed
# layout of cmake/Install.cmake under /usr. Its dependencies are what the
# programs and libraries really link, as dpkg-shlibdeps finds them.
set(CPACK_PACKAGE_NAME kelvo-screen-savers)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvo's Screen Savers")
# Debian's form, "Name <address>" (lintian checks it).
set(KELVO_MAINTAINER "Kelvo's Screen Savers <maintainers@kelvo.example.org>"
    CACHE STRING "The Debian package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${KELVO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KELVO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "seven classic screen savers for xscreensaver and the desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvo's Screen Savers re-create seven classic screen savers of the
Windows 3.1 era (a kaleidoscope, 3D objects, lines, wild polygons,
popcorn, a scroller and a spotlight) on a small platform of their own.
They run as xscreensaver hacks or under kelvo-desktop, their own settings
program and idle watch.")
# The xscreensaver descriptions name the folder of the hacks under the
# package's prefix, so the files are installed as under /usr, whatever the
# build's own prefix, and staged through DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
# SDL2 draws Wayland windows' decorations through libdecor's plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdecor-0-plugin-1-cairo")
set(CPACK_GENERATOR DEB)
include(CPack)
