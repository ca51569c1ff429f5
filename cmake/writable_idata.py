#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the import section (.idata) of a PE image writable again.

    writable_idata.py IMAGE.exe

mingw-w64's delay-load helper writes each delayed function's address into
its slot of the import address table, which GNU ld keeps in .idata. From
binutils 2.44 on, ld (and strip and objcopy, which write the headers anew)
mark .idata read-only, and the first call of a delayed function then ends the
program with an access violation. This sets IMAGE_SCN_MEM_WRITE on .idata,
as ld did before; an image without .idata is refused.
"""
import struct
import sys

IMAGE_SCN_MEM_WRITE = 0x80000000


def main():
    path = sys.argv[1]
    with open(path, "r+b") as image:
        data = image.read(4096)
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            sys.exit(f"{path}: not a PE image")
        count = struct.unpack_from("<H", data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        for index in range(count):
            header = pe + 24 + optional_size + 40 * index
            if data[header:header + 8].rstrip(b"\0") != b".idata":
                continue
            flags = struct.unpack_from("<I", data, header + 36)[0]
            if not flags & IMAGE_SCN_MEM_WRITE:
                image.seek(header + 36)
                image.write(struct.pack("<I", flags | IMAGE_SCN_MEM_WRITE))
            return
    sys.exit(f"{path}: no .idata section")


if __name__ == "__main__":
    main()
