"""What the web tests share: one page served and open for a test class, the headless runner's
pictures for a script, the page's time of day as the runner's clock command takes it, the count
of pixels two pictures differ in (with or without the corner where the player's messages show),
the messages read back from a picture, and the settings' text the page keeps."""

import functools
import tomllib
import unittest

from harness import browser
from harness import model_pictures
from harness import runner as k

SETTINGS_KEY = "korvalen.settings.toml"


class OnePage(unittest.TestCase):
    """A test class's page: served from 127.0.0.1 and open in a fresh browser for all its tests,
    started by a key unless the class says otherwise."""

    start_at_open = True

    @classmethod
    def make_browser(cls):
        return browser.Browser()

    @classmethod
    def setUpClass(cls):
        cls.server = browser.Server()
        cls.browser = cls.make_browser()
        cls.browser.open(cls.server.url, start=cls.start_at_open)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()


def headless_pictures(*lines):
    """Runs the script; returns (run, {name: (width, rgb bytes)}) for each `screen NAME.ppm`."""
    run = k.run_script(k.script(*lines))
    pictures = {}
    for line in lines:
        if line.startswith("screen "):
            name = line.split()[1]
            width, _, rgb = run.ppm(name)
            pictures[name] = (width, bytes(rgb))
    return run, pictures


def clock_text(packed):
    """A time of day read by the page (HHMMSScc) as the runner's clock command takes it."""
    return "%02d:%02d:%02d.%02d" % (packed // 1000000, packed // 10000 % 100, packed // 100 % 100,
                                    packed % 100)


def differences(a, b):
    """How many pixels differ between two pictures (width, rgb), or 'another width'."""
    if a[0] != b[0]:
        return "another width: %d, %d" % (a[0], b[0])
    return sum(1 for i in range(0, len(a[1]), 3) if a[1][i:i + 3] != b[1][i:i + 3])


def outside_messages(picture):
    """A 320-pixel picture (width, rgb) with the corner where the messages may show blacked out,
    for comparing the machine's picture whether or not PAUSED or PLAYBACK shows over it."""
    width, rgb = picture
    assert width == model_pictures.WIDTH, "messages are read from 320-pixel pictures"
    return width, model_pictures.outside_messages(rgb)


@functools.cache
def _glyphs():
    return model_pictures.GlyphReader(k.RUNNER, "PAUSEDPLAYBACKSOUNDOFVLM0123456789%")


def message_shows(picture, line, text):
    """Whether line `line` (from 0) of the player's messages over the picture (width, rgb) shows
    `text`, in the machine's glyphs in the top right corner."""
    width, rgb = picture
    return width == model_pictures.WIDTH and _glyphs().message_shows(rgb, line, text)


def kept_settings(b):
    """The settings' text the page keeps in local storage, and the settings it reads as."""
    text = b.js("return localStorage.getItem(arguments[0])", SETTINGS_KEY)
    return text, (tomllib.loads(text) if text is not None else None)
