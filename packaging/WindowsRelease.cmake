# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows release: the program's icon and version, its ZIP and installer.
#
# A ZIP that runs from any folder and an NSIS installer, both holding the
# one-file program (Qt and the GCC runtime linked in), the example level
# table, a README and the licence texts.
set(win ${CMAKE_CURRENT_SOURCE_DIR}/windows)

set(PETCALC_COPYRIGHT "© 2026 ${PETCALC_VENDOR}")

# A GUI program (no console window), with its icon, version and manifest.
# The icon is rendered from ui/petcalc.svg by packaging/icons/render.sh.
set(PETCALC_ICO ${win}/petcalc.ico)
set(PETCALC_MANIFEST ${win}/petcalc.manifest)
configure_file(${win}/petcalc.rc.in ${CMAKE_CURRENT_BINARY_DIR}/petcalc.rc @ONLY)
target_sources(Project1 PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/petcalc.rc)
# windres reports no dependencies of its own.
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/petcalc.rc APPEND PROPERTY
    OBJECT_DEPENDS ${PETCALC_ICO} ${PETCALC_MANIFEST})
set_target_properties(Project1 PROPERTIES WIN32_EXECUTABLE ON)

# Qt's default plugins of a static build are linked in: the windows platform
# and the modern Windows styles (windowsvista); the image formats are not, as
# the program shows no image files (its icon is in the .exe, and PNG is built
# into Qt).
qt_import_plugins(Project1 EXCLUDE_BY_TYPE imageformats)

install(TARGETS Project1 RUNTIME DESTINATION . COMPONENT program)
# After the strip, which marks .idata read-only again (cmake/WindowsTarget.cmake).
install(CODE "execute_process(COMMAND ${PETCALC_WRITABLE_IDATA}
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/petcalc.exe\" COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT program)
install(FILES ${win}/README.txt DESTINATION . COMPONENT program)

# Licences: the program's; Qt's LGPL and the GPL it builds on; the GCC
# runtime's exception; winpthreads' (in mingw-w64's copyright file).
file(READ /usr/share/doc/gcc-mingw-w64-base/copyright gcc_copyright)
# The exception's text, from its title to the end of its last sentence.
string(REGEX MATCH "GCC RUNTIME LIBRARY EXCEPTION.*requirements of the license of GCC\\."
    exception "${gcc_copyright}")
if(NOT exception)
    message(FATAL_ERROR "no GCC Runtime Library Exception in gcc-mingw-w64-base's copyright")
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/licenses/GCC-runtime-exception.txt "${exception}\n")
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses
    RENAME petcalc-GPL-3.0.txt COMPONENT program)
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION licenses
    RENAME Qt-LGPL-3.0.txt COMPONENT program)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION licenses
    RENAME GPL-3.0.txt COMPONENT program)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/licenses/GCC-runtime-exception.txt
    DESTINATION licenses COMPONENT program)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses
    RENAME mingw-w64-winpthreads.txt COMPONENT program)

# The example table, with CRLF line ends as Notepad writes them and as
# README.txt has them: in the ZIP beside the program; the installer writes it
# itself, only where there is none yet, and removes it only unchanged.
# (The table holds no @, so nothing in it is replaced.)
set(PETCALC_WINDOWS_TABLE ${CMAKE_CURRENT_BINARY_DIR}/exp.ini CACHE INTERNAL
    "The example table as the Windows release ships it")
configure_file(${PROJECT_SOURCE_DIR}/examples/exp.ini ${PETCALC_WINDOWS_TABLE} @ONLY
    NEWLINE_STYLE CRLF)
install(FILES ${PETCALC_WINDOWS_TABLE} DESTINATION . COMPONENT table)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME petcalc)
set(CPACK_PACKAGE_VENDOR "${PETCALC_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pet levelling calculator")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_SOURCE_GENERATOR "")
configure_file(${win}/CPackOptions.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/CPackOptions.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/CPackOptions.cmake)

# The installer: per user by default, for all users as a choice; which
# folders each uses is the script's business (windows/NSIS.template.in).
# CMake's own script installs only for all users, with administrator rights,
# and offers no variable to change that, so CPack takes ours, found first on
# CMAKE_MODULE_PATH.
set(CPACK_PACKAGE_INSTALL_DIRECTORY petcalc)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY petcalc)
set(CPACK_NSIS_PACKAGE_NAME "Калькулятор прокачки пета")
set(CPACK_NSIS_DISPLAY_NAME "Калькулятор прокачки пета")
# "мастер установки Калькулятора прокачки пета": the template's texts
# decline the name.
set(CPACK_PETCALC_NAME_GENITIVE "Калькулятора прокачки пета")
set(CPACK_PETCALC_COPYRIGHT "${PETCALC_COPYRIGHT}")
# System DPI aware: sharp at 150 and 200 % instead of stretched.
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The long Russian name takes three lines in the pages' titles.
set(CPACK_NSIS_WELCOME_TITLE_3LINES ON)
set(CPACK_NSIS_FINISH_TITLE_3LINES ON)
set(CPACK_NSIS_BRANDING_TEXT "Калькулятор прокачки пета ${PROJECT_VERSION}")
set(CPACK_NSIS_MUI_ICON ${PETCALC_ICO})
set(CPACK_NSIS_MUI_UNIICON ${PETCALC_ICO})
# The program: the Start-menu entry's target and the icon in Settings > Apps.
set(CPACK_NSIS_INSTALLED_ICON_NAME petcalc.exe)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN petcalc.exe)
file(TO_NATIVE_PATH "${PETCALC_WINDOWS_TABLE}" table)
configure_file(${win}/install-table.nsh.in ${CMAKE_CURRENT_BINARY_DIR}/install-table.nsh @ONLY)
configure_file(${win}/uninstall-table.nsh.in ${CMAKE_CURRENT_BINARY_DIR}/uninstall-table.nsh @ONLY)
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!include \\\"${CMAKE_CURRENT_BINARY_DIR}/install-table.nsh\\\"")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!include \\\"${CMAKE_CURRENT_BINARY_DIR}/uninstall-table.nsh\\\"")
list(PREPEND CMAKE_MODULE_PATH ${win})

include(CPack)
