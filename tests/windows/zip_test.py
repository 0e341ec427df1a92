#!/usr/bin/env python3
"""What the Windows zip holds: the program and SDL2.dll for 64-bit Windows, the program needing
no DLL but SDL2.dll and Windows' own, its icon among its resources, and the README and the
licences as Windows text files.

Usage: zip_test.py ZIP
"""

import struct
import sys
import zipfile

from harness.x_session import TestFailure, check, run_check

FOLDER = "korvalen-windows-x86_64/"
FILES = ["README.txt", "SDL2.dll", "korvalen.exe", "licences/SDL2.txt", "licences/libpng.txt",
         "licences/zlib.txt",
         "licences/gcc-runtime.txt", "licences/mingw-w64-runtime.txt"]
TEXT_FILES = [f for f in FILES if f.endswith(".txt")]
# The DLLs every Windows has (the C runtime msvcrt.dll among them).
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
               "shell32.dll", "ole32.dll", "oleaut32.dll", "imm32.dll", "setupapi.dll",
               "version.dll", "winmm.dll"}
AMD64 = 0x8664
RT_ICON, RT_GROUP_ICON = 3, 14
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PeFile:
    """Just enough of a Portable Executable: its machine, its sections, the DLLs it imports
    and its resources."""

    def __init__(self, data, name):
        self.data, self.name = data, name
        check(data[:2] == b"MZ", f"{name}: not a Windows program")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        check(data[pe:pe + 4] == b"PE\0\0", f"{name}: no PE header")
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data,
                                                                               pe + 4)
        optional = pe + 24
        check(struct.unpack_from("<H", data, optional)[0] == 0x20B, f"{name}: not PE32+")
        self.directories = optional + 112  # the data directories of PE32+
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            size, address, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((address, max(size, raw_size), raw))

    def offset(self, rva):
        for address, size, raw in self.sections:
            if address <= rva < address + size:
                return raw + rva - address
        raise TestFailure(f"{self.name}: address {rva:#x} in no section")

    def directory(self, index):
        rva, size = struct.unpack_from("<II", self.data, self.directories + 8 * index)
        return rva, size

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imported_dlls(self):
        rva, _ = self.directory(1)
        names = []
        at = self.offset(rva)
        while True:
            fields = struct.unpack_from("<IIIII", self.data, at)
            if not any(fields):
                return names
            names.append(self.string(fields[3]))
            at += 20

    def resources(self):
        """{type id: [data of each resource of that type, all languages]}."""
        base_rva, _ = self.directory(2)
        check(base_rva != 0, f"{self.name}: no resources")
        base = self.offset(base_rva)

        def entries(at):
            named, numbered = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + numbered):
                ident, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                yield ident, target

        def leaves(target):
            if target & 0x80000000:
                for _, below in entries(base + (target & 0x7FFFFFFF)):
                    yield from leaves(below)
            else:
                rva, size = struct.unpack_from("<II", self.data, base + target)
                yield self.data[self.offset(rva):self.offset(rva) + size]

        return {ident: list(leaves(target)) for ident, target in entries(base)}


def check_icon(exe):
    resources = exe.resources()
    groups = resources.get(RT_GROUP_ICON, [])
    check(len(groups) == 1, f"korvalen.exe: {len(groups)} icon groups, wanted 1")
    images = resources.get(RT_ICON, [])
    _, kind, count = struct.unpack_from("<HHH", groups[0], 0)
    check(kind == 1 and count == len(images), f"icon group: type {kind}, {count} images "
                                              f"for {len(images)} icon resources")
    sizes = []
    for i in range(count):
        side = groups[0][6 + 14 * i] or 256
        sizes.append(side)
    for image, side in zip(images, sizes):
        check(image.startswith(PNG_SIGNATURE), "an icon image that is not a PNG")
        width, height = struct.unpack_from(">II", image, 16)
        check((width, height) == (side, side), f"icon image {width}x{height} listed as {side}")
    check(16 in sizes and 32 in sizes and 256 in sizes, f"icon sizes {sizes}")
    return sizes


def body(zip_path):
    with zipfile.ZipFile(zip_path) as archive:
        names = sorted(archive.namelist())
        check(names == sorted(FOLDER + f for f in FILES), f"the zip holds {names}")
        files = {f: archive.read(FOLDER + f) for f in FILES}

    exe = PeFile(files["korvalen.exe"], "korvalen.exe")
    dll = PeFile(files["SDL2.dll"], "SDL2.dll")
    for pe in (exe, dll):
        check(pe.machine == AMD64, f"{pe.name}: machine {pe.machine:#x}, not x86-64")
    imports = {name.lower() for name in exe.imported_dlls()}
    check("sdl2.dll" in imports and imports - {"sdl2.dll"} <= SYSTEM_DLLS,
          f"korvalen.exe needs {sorted(imports)}")
    sdl_imports = {name.lower() for name in dll.imported_dlls()}
    check(sdl_imports <= SYSTEM_DLLS, f"SDL2.dll needs {sorted(sdl_imports)}")
    sizes = check_icon(exe)

    for name in TEXT_FILES:
        text = files[name]
        check(len(text) > 200, f"{name}: {len(text)} bytes")
        check(text.count(b"\n") == text.count(b"\r\n"), f"{name}: lines not ended with CR LF")
    readme = files["README.txt"].decode("utf-8")
    for word in ("korvalen.exe", "Esc", "F11", "Ctrl+C", "%APPDATA%"):
        check(word in readme, f"README.txt says nothing of {word}")
    print(f"{len(names)} files; korvalen.exe imports {sorted(imports)}; icon sizes {sizes}")


def main():
    return run_check(lambda _: body(sys.argv[1]), None, {})


if __name__ == "__main__":
    sys.exit(main())
