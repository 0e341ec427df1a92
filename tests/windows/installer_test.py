#!/usr/bin/env python3
"""The installer under Wine, as a player or an administrator's script uses it: /S installs the
zip's files under Program Files, the KORVALEN shortcut in the Start menu and the entry in Apps
(the uninstall key, with the icon and the version); the installed game opens its window, shows
the menu and ends on the close button; the uninstaller's /S removes the files, the shortcut and
the entry, and keeps the player's settings.

Usage: installer_test.py --setup SETUP --package FOLDER --wine WINE_WRAPPER --wine-prefix PREFIX
                         --headless PATH --version VERSION
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wine_window_test import (Model, Places, close_and_check_exit,  # noqa: E402
                              running, wait_for_picture)

from harness.x_session import check, private_display, run_check, wait_for  # noqa: E402

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KORVALEN"
INSTALLED = r"C:\Program Files\KORVALEN"
FILES = ["korvalen.exe", "SDL2.dll", "README.txt", "LICENSE.txt"]


class Installation:
    """Where the installer puts things in the prefix, and what the registry says of it."""

    def __init__(self, args, xvfb):
        drive = os.path.join(args.wine_prefix, "drive_c")
        self.folder = os.path.join(drive, "Program Files", "KORVALEN")
        self.shortcut = os.path.join(drive, "ProgramData", "Microsoft", "Windows", "Start Menu",
                                     "Programs", "KORVALEN.lnk")
        self.wine, self.env = args.wine, xvfb.env()

    def run(self, *words):
        return subprocess.run([self.wine, *words], env=self.env, capture_output=True,
                              timeout=120)

    def entry(self):
        """The values of the uninstall key, {name: data}; empty when there is none."""
        result = self.run("reg", "query", UNINSTALL_KEY)
        if result.returncode != 0:
            return {}
        values = {}
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            fields = line.strip().split(None, 2)
            if len(fields) == 3 and fields[1].startswith("REG_"):
                values[fields[0]] = fields[2]
        return values

    def remove_leftovers(self):
        """What a run that failed half-way may have left, so that this one starts clean."""
        shutil.rmtree(self.folder, ignore_errors=True)
        if os.path.exists(self.shortcut):
            os.remove(self.shortcut)
        self.run("reg", "delete", UNINSTALL_KEY, "/f")


def body(args):
    model = Model(args.headless)
    places = Places(args.wine_prefix)
    places.clear()
    with private_display() as xvfb:
        installed = Installation(args, xvfb)
        installed.remove_leftovers()
        try:
            result = installed.run(args.setup, "/S")
            check(result.returncode == 0, f"the silent install ended with {result.returncode}")
            for name in FILES:
                check(filecmp.cmp(os.path.join(args.package, name),
                                  os.path.join(installed.folder, name), shallow=False),
                      f"{name} under Program Files is not the zip's")
            licences = sorted(os.listdir(os.path.join(installed.folder, "licences")))
            check(licences == sorted(os.listdir(os.path.join(args.package, "licences"))),
                  f"the installed licences: {licences}")
            check(os.path.exists(os.path.join(installed.folder, "uninstall.exe")),
                  "no uninstaller")
            check(os.path.exists(installed.shortcut), f"no shortcut {installed.shortcut}")
            entry = installed.entry()
            wanted = {"DisplayName": "KORVALEN", "DisplayVersion": args.version,
                      "DisplayIcon": INSTALLED + r"\korvalen.exe,0",
                      "UninstallString": f'"{INSTALLED}\\uninstall.exe"'}
            for name, value in wanted.items():
                check(entry.get(name) == value, f"Apps entry {name}: {entry.get(name)!r}")

            # The installed game, as the shortcut starts it; the player's Ctrl+M keeps a
            # settings file, which a silent uninstall leaves alone.
            with running(args.wine, xvfb, args=[INSTALLED + r"\korvalen.exe"]) as (game, reader):
                wait_for_picture(reader, model.menu, "the installed game's main menu")
                game.focus()
                game.keys("ctrl+m")
                settings = os.path.join(places.settings, "settings.toml")
                wait_for(lambda: os.path.exists(settings), 30, f"the settings in {settings}")
                close_and_check_exit(game)

            # The uninstaller copies itself away and goes on from there: its work is waited for.
            installed.run(INSTALLED + r"\uninstall.exe", "/S")
            wait_for(lambda: not os.path.exists(installed.folder) and
                     not os.path.exists(installed.shortcut), 60,
                     "the uninstaller to remove the files and the shortcut")
            check(installed.entry() == {}, "the Apps entry is still there")
            check(os.path.exists(settings), "a silent uninstall removed the player's settings")
            print(f"installed {len(FILES) + len(licences) + 1} files, the shortcut and the Apps "
                  f"entry ({entry['DisplayName']} {entry['DisplayVersion']}); started, closed; "
                  "uninstalled, the settings kept")
        finally:
            installed.remove_leftovers()
            places.clear()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", required=True)
    parser.add_argument("--package", required=True, help="the zip's folder")
    parser.add_argument("--wine", required=True, help="runs a program in the installer's prefix")
    parser.add_argument("--wine-prefix", required=True)
    parser.add_argument("--headless", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    return run_check(lambda _: body(args), None, {})


if __name__ == "__main__":
    sys.exit(main())
