#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The DLLs a 64-bit Windows program imports, and the functions it takes from
each: one line per DLL, "start NAME FUNCTION..." for those the loader binds
before the program runs, "delayed NAME FUNCTION..." for delay-loaded ones.

    pe_imports.py PROGRAM.exe

GNU ld writes no Delay Import Directory for mingw-w64's delay-load import
libraries, so their descriptors are found by their shape: attributes 1 (RVA
form), then the RVAs of a DLL name, its module handle, its import address
table and its name table, all inside the image.

The delay-load helper writes the module handle and each function's address on
the first call: an image whose section holding them is not writable (as
binutils 2.44 marks .idata) would crash there, and is refused.
"""
import struct
import sys

from pe_image import Image


def main():
    image = Image(sys.argv[1])
    data, offset, image_size = image.data, image.offset, image.size
    names, writable, section_of = image.names, image.writable, image.section_of

    def string(rva):
        at = offset(rva)
        if at is None:
            return None
        end = data.find(b"\0", at, at + 256)
        text = data[at:end] if end >= 0 else b""
        return text.decode("ascii") if text and all(32 < c < 127 for c in text) else None

    def functions(table_rva):
        names = []
        at = offset(table_rva)
        while at is not None:
            entry = struct.unpack_from("<Q", data, at)[0]
            if entry == 0:
                return names
            if entry >> 63:
                names.append("#%d" % (entry & 0xFFFF))
            else:
                name = string(entry + 2) if entry < image_size else None
                if name is None:
                    return None
                names.append(name)
            at += 8
        return None

    # The import directory: entry 1 of the data directories.
    imports_rva = image.directory(1)[0]
    at = offset(imports_rva) if imports_rva else None
    while at is not None:
        lookup, _, _, name_rva, thunks = struct.unpack_from("<IIIII", data, at)
        if name_rva == 0:
            break
        print("start", string(name_rva), *functions(lookup or thunks))
        at += 20

    # Delay-load descriptors: by their DLL name first, then the whole record.
    read_only = set()
    name_rvas = {}
    lower = data.lower()
    end = lower.find(b".dll\0")
    while end >= 0:
        start = end
        while start > 0 and 32 < data[start - 1] < 127 and end - start < 200:
            start -= 1
        for rva, size, raw, raw_size in image.sections:
            if raw <= start < raw + raw_size and start < end:
                name_rvas[rva + start - raw] = data[start:end + 4].decode("ascii")
        end = lower.find(b".dll\0", end + 1)
    for name_rva, name in sorted(name_rvas.items(), key=lambda item: item[1].lower()):
        pattern = b"\x01\0\0\0" + struct.pack("<I", name_rva)
        at = data.find(pattern)
        while at >= 0:
            handle, iat, int_rva = struct.unpack_from("<III", data, at + 8)
            if at % 4 == 0 and all(0 < rva < image_size for rva in (handle, iat, int_rva)):
                taken = functions(int_rva)
                if taken:
                    print("delayed", name, *taken)
                    for what, rva in (("module handle", handle), ("import address table", iat)):
                        index = section_of(rva)
                        if index is not None and not writable[index]:
                            read_only.add(f"{name}'s {what} lies in the read-only section "
                                          f"{names[index]}")
            at = data.find(pattern, at + 1)
    if read_only:
        sys.exit("the delay-load helper cannot write what it must:\n" + "\n".join(sorted(read_only)))


if __name__ == "__main__":
    main()
