#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The application manifest in petcalc.exe's resources, element by element,
as Windows reads it: in their namespaces, the Windows it supports (10 and
11, all Qt 6 runs on), per-monitor DPI awareness (V2, and true/pm where
only dpiAware is known), long paths, the user's own rights, and nothing that
changes the process's code page.

    check_manifest.py PROGRAM.exe

Long paths cannot be tried under Wine, which has no MAX_PATH limit; the
manifest is what Windows 10 and 11 go by.
"""
import sys
import xml.etree.ElementTree as ElementTree

import pe_resources
from pe_image import Image

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


def main():
    program = sys.argv[1]
    manifest = pe_resources.first(pe_resources.resources(Image(program)),
                                  pe_resources.RT_MANIFEST, 1)
    if manifest is None:
        sys.exit("%s: no application manifest" % program)
    root = ElementTree.fromstring(manifest.decode("utf-8-sig"))
    faults = []

    def expect(what, found, wanted):
        if found != wanted:
            faults.append("%s: %r, not %r" % (what, found, wanted))
        else:
            print("%s: %s" % (what, found))

    expect("root", (root.tag, root.get("manifestVersion")), (ASM_V1 + "assembly", "1.0"))
    expect("supportedOS", sorted(os.get("Id") for os in root.iterfind(
        COMPATIBILITY + "compatibility/" + COMPATIBILITY + "application/" +
        COMPATIBILITY + "supportedOS")), [WINDOWS_10_AND_11])

    settings = root.findall(ASM_V3 + "application/" + ASM_V3 + "windowsSettings")
    expect("windowsSettings elements", len(settings), 1)
    settings = settings[0] if settings else ElementTree.Element("none")

    def setting(name):
        values = [element.text.strip() for element in settings.iter(name)]
        return values[0] if len(values) == 1 else values

    expect("dpiAwareness", setting(SETTINGS_2016 + "dpiAwareness"), "PerMonitorV2")
    expect("dpiAware", setting(SETTINGS_2005 + "dpiAware").lower(), "true/pm")
    expect("longPathAware", setting(SETTINGS_2016 + "longPathAware"), "true")
    # UTF-8 as the ANSI code page would change what every A function of
    # Windows hands the program, and what Qt reads as the local 8-bit text.
    expect("activeCodePage", [element.tag for element in root.iter()
                              if element.tag.endswith("}activeCodePage")], [])

    levels = [(element.get("level"), element.get("uiAccess")) for element in root.iter(
        ASM_V3 + "requestedExecutionLevel")]
    expect("requestedExecutionLevel", levels, [("asInvoker", "false")])

    if faults:
        sys.exit("the manifest of %s:\n  %s" % (program, "\n  ".join(faults)))


if __name__ == "__main__":
    main()
