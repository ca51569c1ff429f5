# SPDX-License-Identifier: GPL-3.0-or-later
"""A 64-bit PE image read from its file: its sections, and where an RVA (an
address relative to the image's base) lies in the file."""
import struct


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
        self.sections = []
        for i in range(sections_count):
            header = optional + optional_size + 40 * i
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, header + 8)
            self.sections.append((rva, max(size, raw_size), raw, raw_size))

    def directory(self, index):
        """The RVA and size of data directory INDEX (1 imports, 2 resources,
        4 certificates, whose "RVA" is a file offset)."""
        return struct.unpack_from("<II", self.data, self.optional + 112 + 8 * index)

    def offset(self, rva):
        for start, size, raw, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw + rva - start
        return None
