# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack, when a certificate is given, after it has put the release's
# files (stripped) into its staging folder and before it packs them: signs
# petcalc.exe there, so that the ZIP and the installer hold the signed one.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/petcalc.exe")
if(NOT programs)
    message(FATAL_ERROR "no petcalc.exe to sign in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/sign.sh ${programs}
    COMMAND_ERROR_IS_FATAL ANY)
