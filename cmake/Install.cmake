# The installed layout (cmake --install, and the Debian package):
#
#   libexec/kelvo-screen-savers/   the savers, lssavers and kelvo-desktop,
#                                  side by side as in the build's bin/, so
#                                  that the two tools find the savers in
#                                  their own folder
#   libexec/xscreensaver/kelvo-NAME  a link to each saver, where
#                                  xscreensaver looks for its hacks
#   bin/                           links kelvo-NAME to each saver, and to
#                                  lssavers and kelvo-desktop: the names the
#                                  manual pages give
#   lib/kelvo-screen-savers/       libplatform.so and libkelvofx.so: private
#                                  to the family (no headers, no other
#                                  users), so kept out of the library
#                                  folder's own name space
#   lib/systemd/user/              the idle watch's user unit (idle start)
#   share/kelvo-screen-savers/help/  the help file, with a link help/ beside
#                                  the platform library, where WinHelp
#                                  looks first
#   share/applications/, share/icons/hicolor/  kelvo-desktop's menu entry
#                                  and its icon
#   share/xscreensaver/config/     xscreensaver's description of each saver
#   share/man/man1, man6, man7     the manual pages, compressed
#   share/doc/kelvo-screen-savers/ the copyright, the fonts' licence, the
#                                  changelog and the script language
#
# cmake --install (not the package) also writes the list of what it put
# there and a script that removes exactly that, in
# share/kelvo-screen-savers/ (kelvo_install_removal). The build tool
# kelvo-rc and its page are the "development" component, which only
# `cmake --install BUILD --component development` installs.
#
# Every path holds only paths relative to the prefix and $ORIGIN, so the
# tree works wherever it is installed or moved to; the texts that tell a
# user what to run (descriptions, pages, the menu entry, the unit) name the
# prefix they were installed to.
include(GNUInstallDirs)

set(KELVO_INSTALL_PROGRAMDIR ${CMAKE_INSTALL_LIBEXECDIR}/kelvo-screen-savers)
set(KELVO_INSTALL_HACKDIR ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
set(KELVO_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kelvo-screen-savers)
set(KELVO_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/kelvo-screen-savers)
set(KELVO_INSTALL_CONFIGDIR ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
set(KELVO_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/kelvo-screen-savers)
# Where the systemd user manager looks under /usr and /usr/local (under
# another prefix idle start links the unit into the user's own units).
set(KELVO_INSTALL_UNITDIR lib/systemd/user)
set(KELVO_INSTALL_APPDIR ${CMAKE_INSTALL_DATADIR}/applications)
set(KELVO_INSTALL_ICONDIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

foreach(dir PROGRAMDIR HACKDIR LIBDIR DATADIR CONFIGDIR DOCDIR UNITDIR APPDIR ICONDIR)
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

# kelvo_install_configured(SOURCE FOLDER [NAME name] [GZIP] [COMPONENT c]
# [EXCLUDE_FROM_ALL]): the text file SOURCE into FOLDER under the prefix,
# as NAME (by default SOURCE's own name), with the placeholders of the
# folders replaced by their paths under the prefix it is installed to:
# @prefix@, @bindir@, @programdir@, @hackdir@, @configdir@, @datadir@,
# @docdir@, @unitdir@, @appdir@ (plain words, which scdoc passes through as they
# are). GZIP compresses it as Debian installs manual pages (gzip -9n, so
# the same text always makes the same bytes).
function(kelvo_install_configured source folder)
  cmake_parse_arguments(ARG "GZIP;EXCLUDE_FROM_ALL" "NAME;COMPONENT" "" ${ARGN})
  get_filename_component(name ${source} NAME)
  if(ARG_NAME)
    set(name ${ARG_NAME})
  endif()
  set(options "")
  if(ARG_COMPONENT)
    list(APPEND options COMPONENT ${ARG_COMPONENT})
  endif()
  if(ARG_EXCLUDE_FROM_ALL)
    list(APPEND options EXCLUDE_FROM_ALL)
  endif()
  set(gzip OFF)
  if(ARG_GZIP)
    set(gzip ON)
  endif()
  set(placeholders
      "@bindir@=${CMAKE_INSTALL_BINDIR};@programdir@=${KELVO_INSTALL_PROGRAMDIR};@hackdir@=${KELVO_INSTALL_HACKDIR};@configdir@=${KELVO_INSTALL_CONFIGDIR};@datadir@=${KELVO_INSTALL_DATADIR};@docdir@=${KELVO_INSTALL_DOCDIR};@unitdir@=${KELVO_INSTALL_UNITDIR};@appdir@=${KELVO_INSTALL_APPDIR}")
  install(CODE "
    set(KELVO_SOURCE \"${source}\")
    set(KELVO_STAGED \"${CMAKE_CURRENT_BINARY_DIR}/install/${name}\")
    set(KELVO_FOLDER \"${folder}\")
    set(KELVO_GZIP ${gzip})
    set(KELVO_PLACEHOLDERS \"${placeholders}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/InstallConfigured.cmake\")" ${options})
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
  # Every shared library names the C library it runs with, even one that
  # only calls the platform (kelvofx), which the linker's --as-needed
  # would drop: Debian's package checks ask for it.
  target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed,-lc,--pop-state")
  install(TARGETS ${target} LIBRARY DESTINATION ${KELVO_INSTALL_LIBDIR})
endfunction()

# kelvo_install_saver(NAME): the saver program, its link kelvo-NAME in
# xscreensaver's folder of hacks, and its xscreensaver description
# NAME/NAME.xml (from the calling folder, savers/), in which @KELVO_HACK_DIR@ becomes the
# folder of the link under the prefix it is installed to.
function(kelvo_install_saver name)
  kelvo_install_program(${name})
  kelvo_install_link(${KELVO_INSTALL_HACKDIR}/kelvo-${name} ${KELVO_INSTALL_PROGRAMDIR}/${name})
  # The name the manual pages give: kelvo-NAME /c, on PATH.
  kelvo_install_link(${CMAKE_INSTALL_BINDIR}/kelvo-${name} ${KELVO_INSTALL_PROGRAMDIR}/${name})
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

# kelvo_install_documents(): the copyright, the changelog (compressed, as
# Debian keeps it) and the script language's description beside the
# fonts' licence. The changelog's first entry must be this version.
function(kelvo_install_documents)
  set(debian ${PROJECT_SOURCE_DIR}/cmake/debian)
  file(STRINGS ${debian}/changelog first LIMIT_COUNT 1)
  if(NOT first MATCHES "^kelvo-screen-savers \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "cmake/debian/changelog: the first entry is not version ${PROJECT_VERSION}: ${first}")
  endif()
  install(FILES ${debian}/copyright ${PROJECT_SOURCE_DIR}/docs/scripts.md DESTINATION ${KELVO_INSTALL_DOCDIR})
  kelvo_install_configured(${debian}/changelog ${KELVO_INSTALL_DOCDIR} GZIP)
endfunction()

# kelvo_install_removal(): called last, after every other install rule.
# An install into a prefix (not one staged through DESTDIR, as the package
# is) gets share/kelvo-screen-savers/installed-files, every file and link
# it made relative to the prefix, and uninstall.sh beside it, which
# removes those and no other: a list of the install's own, which no later
# install into another prefix or cpack run can rewrite, unlike the build
# folder's install_manifest.txt.
function(kelvo_install_removal)
  kelvo_relative_path(KELVO_DATA_TO_PREFIX ${KELVO_INSTALL_DATADIR} .)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/uninstall.sh ${CMAKE_BINARY_DIR}/install/uninstall.sh @ONLY)
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      set(data \"\${CMAKE_INSTALL_PREFIX}/${KELVO_INSTALL_DATADIR}\")
      file(MAKE_DIRECTORY \"\${data}\")
      file(COPY \"${CMAKE_BINARY_DIR}/install/uninstall.sh\" DESTINATION \"\${data}\"
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
      message(STATUS \"Installing: \${data}/uninstall.sh\")
      list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${data}/uninstall.sh\" \"\${data}/installed-files\")
      set(listed \"\")
      foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
        string(REPLACE \"\${CMAKE_INSTALL_PREFIX}/\" \"\" file \"\${file}\")
        string(APPEND listed \"\${file}\\n\")
      endforeach()
      file(WRITE \"\${data}/installed-files\" \"\${listed}\")
      message(STATUS \"Installing: \${data}/installed-files\")
    endif()")
endfunction()
