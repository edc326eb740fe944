"""Prints where a Windows shortcut (.lnk) leads, one line each: the target,
the working folder, the icon's file and the icon's index.

A shortcut file is a fixed header (flags at 20, icon index at 56), an item
list, a location block whose local base path is the target, then counted
strings (name, relative path, working folder, arguments, icon file) in UTF-16
when the flags say so. Wine writes the base path in the system's code page
and counts each string's terminating zero.

    read_shortcut.py FILE
"""

import struct
import sys

HAS_ITEM_LIST = 0x01
HAS_LOCATION = 0x02
STRINGS = (0x04, 0x08, 0x10, 0x20, 0x40)  # name, relative path, working folder, arguments, icon
IS_UNICODE = 0x80
HEADER_SIZE = 76


def read_location(data, start):
    """The target: the local base path and its common suffix, wide when present."""
    size, header_size, _, _, base, _, suffix = struct.unpack_from("<7I", data, start)
    if header_size >= 0x24:
        wide_base, wide_suffix = struct.unpack_from("<2I", data, start + 28)
        return wide_z(data, start + wide_base) + wide_z(data, start + wide_suffix), size
    return narrow_z(data, start + base) + narrow_z(data, start + suffix), size


def narrow_z(data, start):
    return data[start : data.index(b"\0", start)].decode("cp936")


def wide_z(data, start):
    end = start
    while data[end : end + 2] != b"\0\0":
        end += 2
    return data[start:end].decode("utf-16-le")


def main(path):
    with open(path, "rb") as file:
        data = file.read()
    (flags,) = struct.unpack_from("<I", data, 20)
    (icon_index,) = struct.unpack_from("<i", data, 56)
    position = HEADER_SIZE
    if flags & HAS_ITEM_LIST:
        (size,) = struct.unpack_from("<H", data, position)
        position += 2 + size
    target = ""
    if flags & HAS_LOCATION:
        target, size = read_location(data, position)
        position += size
    width, encoding = (2, "utf-16-le") if flags & IS_UNICODE else (1, "cp936")
    strings = []
    for bit in STRINGS:
        if not flags & bit:
            strings.append("")
            continue
        (count,) = struct.unpack_from("<H", data, position)
        position += 2
        strings.append(data[position : position + count * width].decode(encoding).rstrip("\0"))
        position += count * width
    _, _, working_folder, _, icon = strings
    print(target, working_folder, icon, icon_index, sep="\n")


if __name__ == "__main__":
    main(sys.argv[1])
