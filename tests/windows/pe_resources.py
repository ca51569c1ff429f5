#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What Explorer and Windows' loader read from a program's resources.

    pe_resources.py manifest PROGRAM.exe   the application manifest's text
    pe_resources.py version PROGRAM.exe    "FileVersion 1.0.0.0", then
                                           "LANG/CODEPAGE KEY VALUE" per string
    pe_resources.py icons PROGRAM.exe      per image of the first icon group:
                                           "SIZE FORMAT BITS" as stored
"""
import struct
import sys

from pe_image import Image

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def resources(image):
    """{(type, name, language): bytes}; each a number, or a string where the
    resource is named by one (IDI_ICON1)."""
    root_rva, _ = image.directory(2)
    root = image.offset(root_rva) if root_rva else None
    found = {}

    def walk(at, path):
        named, numbered = struct.unpack_from("<HH", image.data, at + 12)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", image.data, at + 16 + 8 * i)
            if key >> 31:
                at_name = root + (key & 0x7FFFFFFF)
                length = struct.unpack_from("<H", image.data, at_name)[0]
                key = image.data[at_name + 2:at_name + 2 + 2 * length].decode("utf-16-le")
            if target >> 31:
                walk(root + (target & 0x7FFFFFFF), path + (key,))
            else:
                rva, size = struct.unpack_from("<II", image.data, root + target)
                start = image.offset(rva)
                found[path + (key,)] = image.data[start:start + size]

    if root is not None:
        walk(root, ())
    return found


def first(found, kind, name=None):
    for (type_, name_, _), data in sorted(found.items(), key=lambda item: str(item[0])):
        if type_ == kind and name in (None, name_):
            return data
    return None


def version_strings(data):
    """The fixed file version and the StringFileInfo's strings."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = data.index(b"\0\0", at + 6)
        while (end - at) % 2:
            end = data.index(b"\0\0", end + 1)
        key = data[at + 6:end].decode("utf-16-le")
        value = (end + 2 + 3) & ~3
        children = value + (value_length * (2 if kind == 1 else 1))
        return key, length, value, value_length, kind, (children + 3) & ~3

    def each(at, stop):
        while at < stop:
            item = node(at)
            if item[1] == 0:
                return
            yield at, item
            at = (at + item[1] + 3) & ~3

    key, length, value, _, _, children = node(0)
    if key != "VS_VERSION_INFO":
        raise ValueError("no VS_VERSION_INFO")
    ms, ls = struct.unpack_from("<II", data, value + 8)
    lines = ["FileVersion %d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)]
    for at, (name, size, _, _, _, tables) in each(children, length):
        if name != "StringFileInfo":
            continue
        for table_at, (table, table_size, _, _, _, strings) in each(tables, at + size):
            for _, (string, _, text, text_length, _, _) in each(strings, table_at + table_size):
                raw = data[text:text + 2 * text_length].decode("utf-16-le")
                lines.append("%s/%s %s %s" % (table[:4], table[4:], string, raw.rstrip("\0")))
    return lines


def icon_images(found):
    group = first(found, RT_GROUP_ICON)
    if group is None:
        return []
    count = struct.unpack_from("<H", group, 4)[0]
    lines = []
    for i in range(count):
        entry = 6 + 14 * i
        icon_id = struct.unpack_from("<H", group, entry + 12)[0]
        image = first(found, RT_ICON, icon_id)
        if image is None:
            lines.append("missing %d" % icon_id)
        elif image[:8] == b"\x89PNG\r\n\x1a\n":
            width, height = struct.unpack_from(">II", image, 16)
            channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[image[25]]
            lines.append("%dx%d png %d" % (width, height, image[24] * channels))
        else:
            width, height, _, image_bits = struct.unpack_from("<iiHH", image, 4)
            lines.append("%dx%d bmp %d" % (width, height // 2, image_bits))
    return lines


def main():
    what, path = sys.argv[1:3]
    found = resources(Image(path))
    if what == "manifest":
        manifest = first(found, RT_MANIFEST, 1)
        if manifest is None:
            sys.exit("%s: no application manifest" % path)
        sys.stdout.write(manifest.decode("utf-8-sig"))
    elif what == "version":
        info = first(found, RT_VERSION)
        if info is None:
            sys.exit("%s: no version information" % path)
        print("\n".join(version_strings(info)))
    elif what == "icons":
        print("\n".join(icon_images(found)))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
