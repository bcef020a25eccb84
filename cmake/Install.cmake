# The installed layout (cmake --install, and the Debian package):
#
#   libexec/kelvo-screen-savers/   the savers, lssavers and kelvo-desktop,
#                                  side by side as in the build's bin/, so
#                                  that the two tools find the savers in
#                                  their own folder
#   libexec/xscreensaver/kelvo-NAME  a link to each saver, where
#                                  xscreensaver looks for its hacks
#   bin/                           kelvo-rc, and links to lssavers and
#                                  kelvo-desktop
#   lib/kelvo-screen-savers/       libplatform.so and libkelvofx.so: private
#                                  to the family (no headers, no other
#                                  users), so kept out of the library
#                                  folder's own name space
#   share/kelvo-screen-savers/help/  the help file, with a link help/ beside
#                                  the platform library, where WinHelp
#                                  looks first
#   share/xscreensaver/config/     xscreensaver's description of each saver
#   share/man/man1, man6           the manual pages
#   share/doc/kelvo-screen-savers/ the fonts' licence
#
# Every path holds only paths relative to the prefix and $ORIGIN, so the
# tree works wherever it is installed or moved to.
include(GNUInstallDirs)

set(KELVO_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/kelvo-screen-savers)
set(KELVO_INSTALL_HACKDIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
set(KELVO_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kelvo-screen-savers)
set(KELVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/kelvo-screen-savers)
set(KELVO_INSTALL_CONFIGDIR ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
set(KELVO_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/kelvo-screen-savers)

foreach(dir PROGRAMDIR HACKDIR LIBDIR DATADIR CONFIGDIR DOCDIR)
  if(IS_ABSOLUTE "${KELVO_INSTALL_${dir}}")
    message(FATAL_ERROR "The install folders must be relative to the prefix: ${KELVO_INSTALL_${dir}}")
  endif()
endforeach()

# The path from folder FROM to TO, both relative to the prefix.
function(kelvo_relative_path result from to)
  file(RELATIVE_PATH path /prefix/${from} /prefix/${to})
  set(${result} ${path} PARENT_SCOPE)
endfunction()

kelvo_relative_path(kelvo_programs_to_libraries ${KELVO_INSTALL_PROGRAMDIR} ${KELVO_INSTALL_LIBDIR})

# kelvo_install_link(LINK TARGET): a symbolic link LINK (a path under the
# prefix) to TARGET (another), written as a relative link and listed in
# install_manifest.txt like an installed file.
function(kelvo_install_link link target)
  get_filename_component(folder ${link} DIRECTORY)
  kelvo_relative_path(relative ${folder} ${target})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
    message(STATUS \"Installing: \${link} -> ${relative}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${relative}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${CMAKE_INSTALL_PREFIX}/${link}\")")
endfunction()

# kelvo_install_program(TARGET [BIN]): a program of the family into the
# programs' folder, finding the libraries from there; BIN adds a link in
# bin/ for a program users start by name.
function(kelvo_install_program target)
  cmake_parse_arguments(ARG "BIN" "" "" ${ARGN})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${kelvo_programs_to_libraries}")
  install(TARGETS ${target} RUNTIME DESTINATION ${KELVO_INSTALL_PROGRAMDIR})
  if(ARG_BIN)
    kelvo_install_link(${CMAKE_INSTALL_BINDIR}/${target} ${KELVO_INSTALL_PROGRAMDIR}/${target})
  endif()
endfunction()

# kelvo_install_library(TARGET): a shared library of the family; the
# libraries find each other beside themselves.
function(kelvo_install_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${KELVO_INSTALL_LIBDIR})
endfunction()

# kelvo_install_saver(NAME): the saver program, its link kelvo-NAME in
# xscreensaver's folder of hacks, and its xscreensaver description
# NAME/NAME.xml (from the calling folder, savers/), in which @KELVO_HACK_DIR@ becomes the
# folder of the link under the prefix it is installed to.
function(kelvo_install_saver name)
  kelvo_install_program(${name})
  kelvo_install_link(${KELVO_INSTALL_HACKDIR}/kelvo-${name} ${KELVO_INSTALL_PROGRAMDIR}/${name})
  set(source ${CMAKE_CURRENT_SOURCE_DIR}/${name}/${name}.xml)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "The saver ${name} has no xscreensaver description ${source}")
  endif()
  set(configured ${CMAKE_CURRENT_BINARY_DIR}/install/kelvo-${name}.xml)
  install(CODE "
    set(KELVO_HACK_DIR \"\${CMAKE_INSTALL_PREFIX}/${KELVO_INSTALL_HACKDIR}\")
    configure_file(\"${source}\" \"${configured}\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${KELVO_INSTALL_CONFIGDIR}\" TYPE FILE FILES \"${configured}\")")
endfunction()
