"""Brings korvalen in its window to a given moment of a run, as a player would, and knows how
long it stays there.

States: "title", "menu" (the number input), "briefing" (the power wait), "controls" (the
any-key wait), "battle", "impact" (a ground-impact animation: enemy power 0, no keys), "defeat"
(the yes/no wait) and "tone" (the number input's beep, a foreground tone, sounding again and
again for a full line typed on).
"""

import os
import select
import signal
import tempfile
import time

from harness import model_pictures
from harness.frame_log import FrameLog
from harness.model_pictures import WindowReader, pixel
from harness.x_session import Game, TestFailure, wait_for
from harness.xtest_keys import KeySender

STATES = ("title", "menu", "briefing", "controls", "battle", "impact", "defeat", "tone")

# How long each state surely lasts once reached (s): a moment within it is drawn from this.
LINGER = {"title": 1.8, "menu": 1.0, "briefing": 1.0, "controls": 1.0, "battle": 3.0,
          "impact": 0.9, "defeat": 1.0, "tone": 1.2}

# What the frame log says the program was doing at a moment of each state.
ACTIVITY = {"title": "title", "menu": "key wait", "briefing": "key wait",
            "controls": "key wait", "battle": "battle", "impact": "timed wait",
            "defeat": "key wait", "tone": "timed wait"}

BLACK, RED, BROWN, YELLOW = (0, 0, 0), (170, 0, 0), (170, 85, 0), (255, 255, 85)
# A line of the number input holds 255 characters; each one more beeps twice, a tick each.
LINE_LENGTH = 255
# The keys the keyboard buffer holds; one typed into a full buffer is lost.
BUFFER_CAPACITY = 15

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan_suppressions.txt")


class Model:
    """The pictures of the waiting screens, from the headless runner."""

    def __init__(self, headless):
        commands = ["input", *model_pictures.blink_commands("menu"),
                    "type 0", "key Enter", "input", *model_pictures.blink_commands("briefing"),
                    "key 4", "input", *model_pictures.blink_commands("controls"),
                    "key Space", "seconds 120", "screen defeat"]
        pictures = model_pictures.run_headless(headless, commands)
        self.menu = model_pictures.variants(pictures, "menu")
        self.briefing = model_pictures.variants(pictures, "briefing")
        self.controls = model_pictures.variants(pictures, "controls")
        self.defeat = [pictures["defeat"]]
        # The number input's digits, and the letters of the host's messages.
        self.glyphs = model_pictures.GlyphReader(headless,
                                                 "0123456789?=%ABCDEFGHIJKLMNOPQRSTUVWXYZ")


def sanitizer_env():
    """Leak checking on, with reports of the libraries below the game suppressed by name."""
    return {"ASAN_OPTIONS": "detect_leaks=1:halt_on_error=1",
            "LSAN_OPTIONS": f"suppressions={SUPPRESSIONS}:print_suppressions=0",
            "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1"}


def sanitizer_reports(stderr):
    """(leaks reported, other sanitizer reports) in a run's standard error."""
    lines = stderr.splitlines()
    leaks = sum(line.lstrip().startswith(("Direct leak of", "Indirect leak of")) for line in lines)
    others = sum(("ERROR: AddressSanitizer" in line or "runtime error:" in line or
                  "LeakSanitizer has encountered a fatal error" in line) for line in lines)
    return leaks, others


class Session:
    """One run of korvalen on `xvfb` with its frame log, keys, and picture reader."""

    def __init__(self, korvalen, xvfb, audio_driver="disk", extra_env=None, args=()):
        self.tmp = tempfile.TemporaryDirectory(prefix="korvalen-session-")
        self.log_path = os.path.join(self.tmp.name, "frames.log")
        env = {"KORVALEN_FRAME_LOG": self.log_path, **sanitizer_env(), **(extra_env or {})}
        self.xvfb = xvfb
        try:
            self.game = Game(korvalen, xvfb, audio_driver=audio_driver, extra_env=env, args=args)
        except BaseException:
            self.tmp.cleanup()
            raise
        self.pidfd = os.pidfd_open(self.game.proc.pid)
        self.keys = KeySender(xvfb.display)
        self.reader = WindowReader(self.game)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def picture(self):
        return self.reader.picture()

    def scene(self):
        """The game's picture away from where the host shows its messages, which come and go
        as the host likes: what the program itself draws."""
        return model_pictures.outside_messages(self.picture())

    def focus(self):
        self.game.focus()

    def wait_for_picture(self, candidates, timeout, what):
        return wait_for(lambda: self.picture() in candidates, timeout, what, interval=0.02)

    def fault(self, kind):
        """Closes the window (as a window manager's close button does), destroys it (as a
        force close does) or signals the process; returns the time it was done (monotonic ns)."""
        if kind == "close":
            self.xvfb.send_delete_window(self.game.window)
        elif kind == "destroy":
            self.xvfb.destroy_window(self.game.window)
        elif kind == "sigint":
            os.kill(self.game.proc.pid, signal.SIGINT)
        elif kind == "sigterm":
            os.kill(self.game.proc.pid, signal.SIGTERM)
        else:
            raise ValueError(kind)
        return time.monotonic_ns()

    def wait_end(self, since_ns, timeout=10.0):
        """Blocks until the process has ended; (status, ms from `since_ns` to its end)."""
        if not select.select([self.pidfd], [], [], timeout)[0]:
            raise TestFailure(f"korvalen still runs {timeout} s later")
        ended = time.monotonic_ns()
        status = self.game.proc.wait()
        return status, (ended - since_ns) / 1e6

    def frame_log(self):
        return FrameLog(self.log_path)

    def stderr(self):
        return self.game.stderr()

    def close(self):
        self.reader.close()
        self.keys.close()
        os.close(self.pidfd)
        self.game.close()
        self.tmp.cleanup()


DIGITS = "0123456789" * 30  # one key after another differs: never taken for a repeat


class NumberLine:
    """The main menu's number input in a window that no Session drives (another program's, or
    one read another way): what typed_on_menu and fill_number_line need, the window's picture
    (`picture()`, the model's bytes), keys for its display and the glyphs it is read by."""

    def __init__(self, picture, display, headless):
        self.picture = picture
        self.keys = KeySender(display)
        self.glyphs = model_pictures.GlyphReader(headless, "0123456789?=")

    def close(self):
        self.keys.close()


def typed_on_menu(session, model):
    """The digits the main menu's number input shows."""
    picture = session.picture()
    rows = [model.glyphs.row_text(picture, row) for row in range(12, 21)]
    return "".join(c for c in "".join(rows)[37:] if c.isdigit())


def fill_number_line(session, model):
    """Types the number input's line full, a buffer's worth of keys at a time, each lot once
    the one before shows: no key meets a full buffer, however slowly the program takes them."""
    typed = len(typed_on_menu(session, model))
    while typed < LINE_LENGTH:
        lot = min(BUFFER_CAPACITY, LINE_LENGTH - typed)
        session.keys.type_text(DIGITS[typed:typed + lot], rate=250)
        typed += lot
        wait_for(lambda: len(typed_on_menu(session, model)) >= typed, 20,
                 f"{typed} characters on the menu", interval=0.02)


def menu_question_shows(picture):
    """Whether the main menu's yellow question shows (row 6): the title is over, and the
    briefing not yet there."""
    return sum(1 for x in range(16, 16 + 34 * 8) if pixel(picture, x, 44) == YELLOW) > 20


def looks_like_battlefield(picture):
    # Ground strip and launcher block in colour 3 of palette 0; the sky black.
    return (pixel(picture, 120, 190) == BROWN and pixel(picture, 168, 175) == BROWN and
            pixel(picture, 160, 60) == BLACK)


class StateMissed(TestFailure):
    """The run went through the state while the test, on a busy machine, was not looking."""


def impact_showing(picture):
    # Only a ground impact's band draws colour 2 (red) on a battlefield without a shot.
    return looks_like_battlefield(picture) and any(
        pixel(picture, x, y) == RED for y in range(120, 200, 2) for x in range(0, 320, 2))


def reach(session, model, state, enemy_power=None):
    """Drives the run from its start to `state` and returns once it is there. The enemy power
    typed on the menu is 0 (the fastest: a missile lands within seconds), 5 for "battle"."""
    if state == "title":
        wait_for(lambda: looks_like_title(session.picture()), 10, "the title")
        return
    session.wait_for_picture(model.menu, 30, "the main menu")
    session.focus()
    if state == "menu":
        return
    if state == "tone":
        # A full line, then more: each key that does not fit beeps, and the keys typed on
        # while it beeps wait in the buffer for their turn.
        fill_number_line(session, model)
        session.keys.type_text(DIGITS[:30], rate=1000)
        return
    power = enemy_power or ("5" if state == "battle" else "0")
    session.keys.type_text(power + "\r", rate=50)
    session.wait_for_picture(model.briefing, 10, "the briefing")
    if state == "briefing":
        return
    session.keys.type_text("4")
    session.wait_for_picture(model.controls, 10, "the controls page")
    if state == "controls":
        return
    session.keys.type_text(" ")
    wait_for(lambda: looks_like_battlefield(session.picture()), 10, "the battlefield",
             interval=0.02)
    if state == "battle":
        return
    if state == "impact":
        def impact_or_over():
            picture = session.picture()
            if impact_showing(picture):
                return "impact"
            return None if looks_like_battlefield(picture) else "over"
        if wait_for(impact_or_over, 20, "a ground impact", interval=0) == "over":
            # Both impacts (each some 1.4 s long) fell between two looks of a starved test.
            raise StateMissed("the battle ended before a ground impact was seen")
        return
    if state == "defeat":
        session.wait_for_picture(model.defeat, 120, "the defeat screen")
        return
    raise ValueError(state)


def title_palette(picture):
    """The palette the title's emblem shows, from its faces: 1 (cyan, magenta, grey) or 0
    (green, red, brown); None for another picture."""
    faces = (pixel(picture, 160, 100), pixel(picture, 65, 100), pixel(picture, 140, 100))
    return {((0, 170, 170), (170, 0, 170), (170, 170, 170)): 1,
            ((0, 170, 0), (170, 0, 0), (170, 85, 0)): 0}.get(faces)


def looks_like_title(picture):
    return title_palette(picture) is not None
