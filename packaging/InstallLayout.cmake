# SPDX-License-Identifier: GPL-3.0-or-later
# Run by `cmake --install` (and by CPack): installs one part of the program in
# the layout that the prefix asks for. The prefix is only known now, so the
# layout is chosen here rather than while configuring.
#
#   system    for the prefixes /usr and /usr/local: the program in
#             libexec/petcalc with a link to it in games, the table in
#             <sysconfdir>/petcalc with a link to it beside the program (the
#             program reads exp.ini from its own folder, found through links),
#             and the manual pages (English and Russian), menu entry, icons,
#             metainfo and copyright under share/, where GNUInstallDirs puts
#             them.
#   portable  for any other prefix: one folder with the program and exp.ini
#             side by side, READMEs for users (English and Russian), the
#             licence, and the menu entry and icons under share/.
#
# The environment variable PETCALC_INSTALL_LAYOUT (system or portable)
# overrides the choice.
#
# Set by the caller: PETCALC_PART (program or menu_entry), PETCALC_PROGRAM
# (the built program), PETCALC_SOURCE_DIR, PETCALC_BINARY_DIR (the packaging
# folder of the build), PETCALC_ELF (whether the program is an ELF file, to
# lose its run path and be stripped), PETCALC_STRIP, PETCALC_APPSTREAM_ID and
# the GNUInstallDirs folders PETCALC_LIBEXECDIR, PETCALC_SYSCONFDIR,
# PETCALC_DATADIR and PETCALC_MANDIR.
include("${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake")

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(layout "$ENV{PETCALC_INSTALL_LAYOUT}")
if(layout STREQUAL "")
    if(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
        set(layout system)
    else()
        set(layout portable)
    endif()
elseif(NOT layout MATCHES "^(system|portable)$")
    message(FATAL_ERROR "PETCALC_INSTALL_LAYOUT is \"${layout}\"; it must be system or portable")
endif()

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

# Links and menu entries are made in a scratch folder of their own for each
# destination, then installed like any file (which honours DESTDIR).
string(SHA1 scratch "$ENV{DESTDIR}|${prefix}|${layout}")
set(scratch "${PETCALC_BINARY_DIR}/install/${scratch}")

function(petcalc_install_program dir)
    file(INSTALL DESTINATION "${dir}" TYPE EXECUTABLE FILES "${PETCALC_PROGRAM}")
    get_filename_component(name "${PETCALC_PROGRAM}" NAME)
    set(installed "$ENV{DESTDIR}${dir}/${name}")
    if(NOT PETCALC_ELF)
        return()
    endif()
    # The program uses the system's Qt: a run path would only let libraries
    # lying next to it stand in for it.
    file(RPATH_REMOVE FILE "${installed}")
    if(CMAKE_INSTALL_DO_STRIP)
        # The compiler's version notes (.comment, .note) say nothing to a user.
        execute_process(
            COMMAND "${PETCALC_STRIP}" --remove-section=.comment --remove-section=.note "${installed}"
            COMMAND_ERROR_IS_FATAL ANY)
    endif()
endfunction()

# Installs into DIR a symbolic link NAME that points to TARGET.
function(petcalc_install_link dir name target)
    set(link "${scratch}/links${dir}/${name}")
    get_filename_component(link_dir "${link}" DIRECTORY)
    file(MAKE_DIRECTORY "${link_dir}")
    file(REMOVE "${link}")
    file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
    file(INSTALL DESTINATION "${dir}" TYPE FILE FILES "${link}")
endfunction()

function(petcalc_install_icons datadir)
    file(INSTALL DESTINATION "${datadir}/icons/hicolor/scalable/apps"
        TYPE FILE FILES "${PETCALC_SOURCE_DIR}/ui/petcalc.svg")
    file(GLOB sizes RELATIVE "${PETCALC_SOURCE_DIR}/packaging/icons"
        "${PETCALC_SOURCE_DIR}/packaging/icons/*x*")
    foreach(size IN LISTS sizes)
        file(INSTALL DESTINATION "${datadir}/icons/hicolor/${size}/apps"
            TYPE FILE FILES "${PETCALC_SOURCE_DIR}/packaging/icons/${size}/petcalc.png")
    endforeach()
endfunction()

function(petcalc_install_menu_entry datadir program)
    petcalc_write_desktop_entry("${PETCALC_SOURCE_DIR}/packaging/petcalc.desktop.in"
        "${program}" "${scratch}/petcalc.desktop")
    file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${scratch}/petcalc.desktop")
endfunction()

# A GNUInstallDirs folder is relative to the prefix unless given absolute.
function(petcalc_full_dir out dir)
    if(NOT IS_ABSOLUTE "${dir}")
        set(dir "${prefix}/${dir}")
    endif()
    set(${out} "${dir}" PARENT_SCOPE)
endfunction()

if(layout STREQUAL "system")
    # A game's command, as the FHS has it (on users' PATH in Debian).
    set(gamesdir "${prefix}/games")
    petcalc_full_dir(programdir "${PETCALC_LIBEXECDIR}/petcalc")
    petcalc_full_dir(datadir "${PETCALC_DATADIR}")
    petcalc_full_dir(mandir "${PETCALC_MANDIR}")
    # GNU's rule, as GNUInstallDirs has it: /usr keeps its settings in /etc.
    if(prefix STREQUAL "/usr" AND PETCALC_SYSCONFDIR STREQUAL "etc")
        set(sysconfdir /etc)
    else()
        petcalc_full_dir(sysconfdir "${PETCALC_SYSCONFDIR}")
    endif()

    if(PETCALC_PART STREQUAL "program")
        petcalc_install_program("${programdir}")
        file(INSTALL DESTINATION "${sysconfdir}/petcalc" TYPE FILE
            FILES "${PETCALC_SOURCE_DIR}/examples/exp.ini")
        # Relative within the prefix (/usr/local/etc), absolute into /etc, as
        # Debian wants links between top-level folders.
        set(to_table "${sysconfdir}/petcalc/exp.ini")
        string(FIND "${to_table}" "${prefix}/" at)
        if(at EQUAL 0)
            file(RELATIVE_PATH to_table "${programdir}" "${to_table}")
        endif()
        petcalc_install_link("${programdir}" exp.ini "${to_table}")
        file(RELATIVE_PATH to_program "${gamesdir}" "${programdir}/petcalc")
        petcalc_install_link("${gamesdir}" petcalc "${to_program}")

        file(INSTALL DESTINATION "${mandir}/man6" TYPE FILE
            FILES "${PETCALC_BINARY_DIR}/petcalc.6.gz")
        file(INSTALL DESTINATION "${mandir}/ru/man6" TYPE FILE
            FILES "${PETCALC_BINARY_DIR}/petcalc.ru.6.gz" RENAME petcalc.6.gz)
        file(INSTALL DESTINATION "${datadir}/metainfo" TYPE FILE
            FILES "${PETCALC_BINARY_DIR}/${PETCALC_APPSTREAM_ID}.metainfo.xml")
        file(INSTALL DESTINATION "${datadir}/doc/petcalc" TYPE FILE
            FILES "${PETCALC_BINARY_DIR}/copyright")
        petcalc_install_icons("${datadir}")
    elseif(PETCALC_PART STREQUAL "menu_entry")
        # The games folder is on PATH for both prefixes.
        petcalc_install_menu_entry("${datadir}" petcalc)
    endif()
else()
    if(PETCALC_PART STREQUAL "program")
        petcalc_install_program("${prefix}")
        file(INSTALL DESTINATION "${prefix}" TYPE FILE FILES "${PETCALC_SOURCE_DIR}/examples/exp.ini")
        file(INSTALL DESTINATION "${prefix}" TYPE FILE
            FILES "${PETCALC_SOURCE_DIR}/packaging/README.portable.md" RENAME README.md)
        file(INSTALL DESTINATION "${prefix}" TYPE FILE
            FILES "${PETCALC_SOURCE_DIR}/packaging/README.portable.ru.md" RENAME README.ru.md)
        file(INSTALL DESTINATION "${prefix}" TYPE FILE FILES "${PETCALC_SOURCE_DIR}/LICENSE")
        petcalc_install_icons("${prefix}/share")
    elseif(PETCALC_PART STREQUAL "menu_entry")
        # The folder can lie anywhere: the entry names the program by its
        # absolute path.
        petcalc_install_menu_entry("${prefix}/share" "${prefix}/petcalc")
    endif()
endif()
