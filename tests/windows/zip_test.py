#!/usr/bin/env python3
"""What the Windows zip holds: named by its version, the program and SDL2.dll for 64-bit
Windows, the program a window program (no console opens beside it) needing no DLL but
SDL2.dll and Windows' own, with no time of linking in it, its icon and a manifest that makes
it DPI-aware among its resources, and the README, the project's licence and the notices of
what the two files carry as Windows text files.

Usage: zip_test.py ZIP VERSION
"""

import os
import re
import struct
import sys
import zipfile

from harness.x_session import TestFailure, check, run_check

FILES = ["README.txt", "LICENSE.txt", "SDL2.dll", "korvalen.exe", "licences/SDL2.txt",
         "licences/toml++.txt", "licences/libpng.txt", "licences/zlib.txt",
         "licences/gcc-runtime.txt", "licences/mingw-w64-runtime.txt"]
# What each notice is of, in its opening paragraph.
NOTICES = {"licences/SDL2.txt": "SDL", "licences/toml++.txt": "toml++",
           "licences/libpng.txt": "libpng", "licences/zlib.txt": "zlib",
           "licences/gcc-runtime.txt": "GCC", "licences/mingw-w64-runtime.txt": "mingw-w64"}
TEXT_FILES = [f for f in FILES if f.endswith(".txt")]
# The DLLs every Windows has (the C runtime msvcrt.dll among them).
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "gdi32.dll", "advapi32.dll",
               "shell32.dll", "ole32.dll", "oleaut32.dll", "imm32.dll", "setupapi.dll",
               "version.dll", "winmm.dll"}
AMD64 = 0x8664
RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24
WINDOWS_GUI = 2
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PeFile:
    """Just enough of a Portable Executable: its machine, its sections, the DLLs it imports
    and its resources."""

    def __init__(self, data, name):
        self.data, self.name = data, name
        check(data[:2] == b"MZ", f"{name}: not a Windows program")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        check(data[pe:pe + 4] == b"PE\0\0", f"{name}: no PE header")
        (self.machine, sections, self.link_time, _, _, optional_size,
         _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        check(struct.unpack_from("<H", data, optional)[0] == 0x20B, f"{name}: not PE32+")
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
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


def check_manifest(exe):
    manifests = exe.resources().get(RT_MANIFEST, [])
    check(len(manifests) == 1, f"korvalen.exe: {len(manifests)} manifests, wanted 1")
    text = manifests[0].decode("utf-8")
    awareness = re.search(r"<dpiAwareness[^>]*>([^<]*)</dpiAwareness>", text)
    check(awareness and awareness.group(1).split(",")[0].strip() == "PerMonitorV2",
          "the manifest does not ask for per-monitor v2 DPI awareness")
    check(re.search(r"<dpiAware[^>]*>true/pm</dpiAware>", text, re.IGNORECASE),
          "the manifest has no per-monitor DPI awareness for Windows before 10")
    check(re.search(r"<longPathAware[^>]*>true</longPathAware>", text),
          "the manifest does not allow long paths")
    check(WINDOWS_10 in text, "the manifest does not name Windows 10 and 11 as supported")
    check('level="asInvoker"' in text, "the manifest asks for more than the user's rights")


def body(zip_path, version):
    folder = f"korvalen-{version}-windows-x86_64"
    check(os.path.basename(zip_path) == folder + ".zip", f"the zip is named {zip_path}")
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        check(names == sorted(names), "the zip's entries are not in order")
        check(names == sorted(f"{folder}/{f}" for f in FILES), f"the zip holds {names}")
        dates = {info.date_time for info in archive.infolist()}
        check(len(dates) == 1, f"the zip's files have {len(dates)} dates, not the commit's one")
        files = {f: archive.read(f"{folder}/{f}") for f in FILES}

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
    check(exe.subsystem == WINDOWS_GUI, f"korvalen.exe: subsystem {exe.subsystem}, not a window "
                                        "program's")
    check(exe.link_time == 0, f"korvalen.exe carries its time of linking ({exe.link_time})")
    check_manifest(exe)

    for name in TEXT_FILES:
        text = files[name]
        check(len(text) > 200, f"{name}: {len(text)} bytes")
        check(text.count(b"\n") == text.count(b"\r\n"), f"{name}: lines not ended with CR LF")
        # A Windows user has no Debian folders to look the named licences up in.
        check(b"/usr/share/" not in text, f"{name} points at a Debian path")
    readme = files["README.txt"].decode("utf-8")
    for word in ("korvalen.exe", "Esc", "F11", "Ctrl+C", "%APPDATA%", "%LOCALAPPDATA%",
                 "--record", "Gamepads", "Windows 10", "portable.txt", "Removing", "Apps"):
        check(word in readme, f"README.txt says nothing of {word}")
    licence = files["LICENSE.txt"].decode("utf-8")
    check(licence.startswith("MIT License") and "the KORVALEN developers" in licence,
          "LICENSE.txt is not the project's MIT licence")
    for name, what in NOTICES.items():
        opening = files[name].decode("utf-8").split("\r\n\r\n")[0]
        check(what in opening, f"{name} does not open with what it is of ({what})")
    print(f"{len(names)} files; korvalen.exe imports {sorted(imports)}; icon sizes {sizes}; "
          f"subsystem {exe.subsystem}, link time {exe.link_time}")


def main():
    return run_check(lambda _: body(sys.argv[1], sys.argv[2]), None, {})


if __name__ == "__main__":
    sys.exit(main())
