"""Key presses through the X test extension (python3-xlib's XTEST), at a steady rate: the same
path as a keyboard's (the X server sends them to the focused window), without a process per
key, so that a storm of a thousand keys a second keeps its pace."""

import random
import threading
import time

from Xlib import X, XK
from Xlib import display as xdisplay
from Xlib.ext import xtest

# Characters typed without Shift on the X server's default (US) keymap, by keysym name.
CHARACTER_KEYSYMS = {**{c: c for c in "0123456789abcdefghijklmnopqrstuvwxyz"},
                     " ": "space", "\r": "Return"}


class KeySender:
    def __init__(self, display_name):
        try:
            self.display = xdisplay.Display(display_name)
        except Exception as error:  # the library's connection errors have no common base
            raise RuntimeError(f"cannot open the X display {display_name}: {error}") from error
        self._codes = {}

    def close(self):
        if self.display:
            self.display.close()
            self.display = None

    def keycode(self, name):
        code = self._codes.get(name)
        if code is None:
            code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
            if code == 0:
                raise RuntimeError(f"no key for {name!r} on this X server")
            self._codes[name] = code
        return code

    def _tap(self, code):
        xtest.fake_input(self.display, X.KeyPress, code)
        xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.flush()

    def tap(self, *names):
        for name in names:
            self._tap(self.keycode(name))
        self.display.sync()

    def hold(self, name):
        """Presses the key and leaves it down (the X server repeats it) until release(name)."""
        xtest.fake_input(self.display, X.KeyPress, self.keycode(name))
        self.display.sync()

    def release(self, name):
        xtest.fake_input(self.display, X.KeyRelease, self.keycode(name))
        self.display.sync()

    def send(self, names, rate, stop=None):
        """Presses and releases each key of `names` in turn, `rate` a second on an absolute
        schedule, until they are all sent or `stop` is set. Returns (keys sent, seconds)."""
        codes = [self.keycode(n) for n in names]
        start = time.monotonic()
        sent = 0
        for i, code in enumerate(codes):
            if stop is not None and stop.is_set():
                break
            due = start + i / rate
            left = due - time.monotonic()
            if left > 0:
                time.sleep(left)
            self._tap(code)
            sent += 1
        self.display.sync()
        return sent, time.monotonic() - start

    def type_text(self, text, rate=200):
        return self.send([CHARACTER_KEYSYMS[c] for c in text], rate)


class Storm:
    """A thread sending random keys from `names` at `rate` a second for at most `seconds`,
    on a connection of its own, until stopped."""

    def __init__(self, display_name, names, rate=1000, seconds=30.0, seed=0):
        self.sender = KeySender(display_name)
        rng = random.Random(seed)
        self.keys = [rng.choice(names) for _ in range(int(rate * seconds))]
        self.rate = rate
        self.stop_event = threading.Event()
        self.result = None
        self.started_ns = None
        self.thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        self.result = self.sender.send(self.keys, self.rate, self.stop_event)

    def start(self):
        self.started_ns = time.monotonic_ns()
        self.thread.start()
        return self

    def running(self):
        return self.thread.is_alive()

    def stop(self):
        """Stops the storm; (keys sent, seconds, keys a second)."""
        self.stop_event.set()
        if self.thread.is_alive():
            self.thread.join()
        self.sender.close()
        sent, seconds = self.result or (0, 0.0)
        return sent, seconds, sent / seconds if seconds else 0.0
