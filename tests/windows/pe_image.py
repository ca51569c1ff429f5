# SPDX-License-Identifier: GPL-3.0-or-later
"""A 64-bit PE image read from its file: its sections (with their names and
whether they are writable), and where an RVA (an address relative to the
image's base) lies in the file and in which section."""
import struct

IMAGE_SCN_MEM_WRITE = 0x80000000


class Image:
    def __init__(self, path):
        self.data = data = open(path, "rb").read()
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("%s: not a PE image" % path)
        sections_count = struct.unpack_from("<H", data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        self.optional = optional = pe + 24
        if struct.unpack_from("<H", data, optional)[0] != 0x20B:
            raise ValueError("%s: not a 64-bit image" % path)
        self.size = struct.unpack_from("<I", data, optional + 56)[0]
        self.sections, self.names, self.writable = [], [], []
        for i in range(sections_count):
            header = optional + optional_size + 40 * i
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
            self.sections.append((rva, max(size, raw_size), raw, raw_size))
            self.names.append(data[header:header + 8].rstrip(b"\0").decode("ascii", "replace"))
            flags = struct.unpack_from("<I", data, header + 36)[0]
            self.writable.append(bool(flags & IMAGE_SCN_MEM_WRITE))

    def directory(self, index):
        """The RVA and size of data directory INDEX (1 imports, 2 resources,
        4 certificates, whose "RVA" is a file offset)."""
        return struct.unpack_from("<II", self.data, self.optional + 112 + 8 * index)

    def offset(self, rva):
        for start, size, raw, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw + rva - start
        return None

    def section_of(self, rva):
        """The index of the section that holds RVA, or None."""
        for index, (start, size, _, _) in enumerate(self.sections):
            if start <= rva < start + size:
                return index
        return None
