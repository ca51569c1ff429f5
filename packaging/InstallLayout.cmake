# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules for the two layouts, each in components of its own:
#
#   system    the usual system layout: the program in libexec/petcalc with a
#             link to it in games, the table in <sysconfdir>/petcalc with a
#             link to it beside the program (the program reads exp.ini from
#             its own folder, found through links), and the manual pages,
#             menu entry, icons, metainfo and copyright under share/, where
#             GNUInstallDirs puts them.
#   deb       the same layout for the prefix /usr, for the Debian package,
#             with its changelog and lintian's notes.
#   portable  one folder with the program and exp.ini side by side, READMEs
#             for users, the licence, and the icons under share/.
#   portable_menu_entry
#             the portable folder's menu entry, which names the program by
#             its absolute path.
#
# PETCALC_INSTALL_LAYOUT says which layout a plain `cmake --install` puts
# down; the other components install only when named (--component). Both
# packages come from one build this way: CPack picks the components per
# generator (CPackOptions.cmake.in), the .deb's from `deb` and the tarball's
# from `portable`, where a single layout per build would need two builds.
include(${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/petcalc.desktop.in)

set(PETCALC_INSTALL_LAYOUT "" CACHE STRING
    "system or portable; empty: system for the prefixes /usr and /usr/local, else portable")
set_property(CACHE PETCALC_INSTALL_LAYOUT PROPERTY STRINGS "" system portable)
# Chosen anew on each run while the variable is empty, so that a changed
# prefix changes the layout too.
set(layout "${PETCALC_INSTALL_LAYOUT}")
if(layout STREQUAL "")
    if(CMAKE_INSTALL_PREFIX MATCHES "^/usr(/local)?/?$")
        set(layout system)
    else()
        set(layout portable)
    endif()
elseif(NOT layout MATCHES "^(system|portable)$")
    message(FATAL_ERROR "PETCALC_INSTALL_LAYOUT is \"${layout}\"; it must be system, portable or empty")
endif()
message(STATUS "cmake --install puts down the ${layout} layout")
set_property(GLOBAL PROPERTY PETCALC_LAYOUT ${layout})
if(layout STREQUAL "system")
    set(system_default "")
    set(portable_default EXCLUDE_FROM_ALL)
else()
    set(system_default EXCLUDE_FROM_ALL)
    set(portable_default "")
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# The program into DESTINATION. Stripping (--strip, CPACK_STRIP_FILES) also
# drops the compiler's version notes as Debian's dh_strip does; CMake's strip
# rule takes no arguments, and the C runtime's start files bring a .comment
# that no compiler flag can keep out.
function(petcalc_install_program destination)
    install(TARGETS Project1 RUNTIME DESTINATION ${destination} ${ARGN})
    if(NOT CMAKE_STRIP)
        return()
    endif()
    set(program "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:Project1>")
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"${program}\" COMMAND_ERROR_IS_FATAL ANY)
        endif()" ${ARGN})
endfunction()

function(petcalc_install_icons datadir)
    install(FILES ${PROJECT_SOURCE_DIR}/ui/petcalc.svg
        DESTINATION ${datadir}/icons/hicolor/scalable/apps ${ARGN})
    file(GLOB sizes RELATIVE ${PROJECT_SOURCE_DIR}/packaging/icons ${PROJECT_SOURCE_DIR}/packaging/icons/*x*)
    foreach(size IN LISTS sizes)
        install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/${size}/petcalc.png
            DESTINATION ${datadir}/icons/hicolor/${size}/apps ${ARGN})
    endforeach()
endfunction()

# The system layout for PREFIX, into the component NAME.
function(petcalc_install_system name prefix)
    set(component COMPONENT ${name} ${ARGN})
    set(programdir ${CMAKE_INSTALL_LIBEXECDIR}/petcalc)
    # GNUInstallDirs' rules for the settings: /etc for the prefix /usr,
    # /etc/opt/... for /opt/..., else inside the prefix.
    set(CMAKE_INSTALL_PREFIX ${prefix})
    GNUInstallDirs_get_absolute_install_dir(sysconfdir CMAKE_INSTALL_SYSCONFDIR SYSCONFDIR)
    set(table ${sysconfdir}/petcalc/exp.ini)
    # Inside the prefix, destination and link are relative, so that --prefix
    # moves them along; into /etc the link is absolute, as Debian wants links
    # between top-level folders.
    string(FIND "${table}" "${prefix}/" at)
    if(at EQUAL 0)
        file(RELATIVE_PATH tabledir ${prefix} ${sysconfdir}/petcalc)
        file(RELATIVE_PATH to_table ${prefix}/${programdir} ${table})
    else()
        set(tabledir ${sysconfdir}/petcalc)
        set(to_table ${table})
    endif()

    petcalc_install_program(${programdir} ${component})
    install(FILES ${PROJECT_SOURCE_DIR}/examples/exp.ini DESTINATION ${tabledir} ${component})
    # The links are made in the build tree and installed as they are.
    set(links ${CMAKE_CURRENT_BINARY_DIR}/links/${name})
    file(MAKE_DIRECTORY ${links}/program ${links}/games)
    file(CREATE_LINK ${to_table} ${links}/program/exp.ini SYMBOLIC)
    file(RELATIVE_PATH to_program /games /${programdir}/petcalc)
    file(CREATE_LINK ${to_program} ${links}/games/petcalc SYMBOLIC)
    install(FILES ${links}/program/exp.ini DESTINATION ${programdir} ${component})
    # A game's command, as the FHS has it (on users' PATH in Debian).
    install(FILES ${links}/games/petcalc DESTINATION games ${component})

    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/petcalc.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 ${component})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/petcalc.ru.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6 RENAME petcalc.6.gz ${component})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${PETCALC_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo ${component})
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/petcalc ${component})
    petcalc_install_icons(${CMAKE_INSTALL_DATAROOTDIR} ${component})
    # The games folder is on PATH for both /usr and /usr/local.
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/petcalc.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications ${component})
endfunction()

petcalc_write_desktop_entry(${CMAKE_CURRENT_LIST_DIR}/petcalc.desktop.in petcalc
    ${CMAKE_CURRENT_BINARY_DIR}/petcalc.desktop)
petcalc_install_system(system ${CMAKE_INSTALL_PREFIX} ${system_default})

petcalc_install_system(deb /usr EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/petcalc COMPONENT deb EXCLUDE_FROM_ALL)
install(FILES debian/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME petcalc
    COMPONENT deb EXCLUDE_FROM_ALL)

set(component COMPONENT portable ${portable_default})
petcalc_install_program(. ${component})
install(FILES ${PROJECT_SOURCE_DIR}/examples/exp.ini ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . ${component})
install(FILES README.portable.md DESTINATION . RENAME README.md ${component})
install(FILES README.portable.ru.md DESTINATION . RENAME README.ru.md ${component})
petcalc_install_icons(share ${component})
# The folder's absolute path is known only while installing (--prefix), and
# a menu entry cannot name a program relative to itself: this one entry is
# written then.
install(CODE "
    include(\"${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake\")
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    string(SHA1 scratch \"\$ENV{DESTDIR}|\${prefix}\")
    set(entry \"${CMAKE_CURRENT_BINARY_DIR}/portable-menu-entry/\${scratch}/petcalc.desktop\")
    petcalc_write_desktop_entry(\"${CMAKE_CURRENT_LIST_DIR}/petcalc.desktop.in\" \"\${prefix}/petcalc\" \"\${entry}\")
    file(INSTALL DESTINATION \"\${prefix}/share/applications\" TYPE FILE FILES \"\${entry}\")
    " COMPONENT portable_menu_entry ${portable_default})
