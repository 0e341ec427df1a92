"""Key presses through the X test extension (libXtst via ctypes), at a steady rate: the same
path as a keyboard's (the X server sends them to the focused window), without a process per
key, so that a storm of a thousand keys a second keeps its pace."""

import ctypes
import random
import threading
import time

# Characters typed without Shift on the X server's default (US) keymap, by keysym name.
CHARACTER_KEYSYMS = {**{c: c for c in "0123456789abcdefghijklmnopqrstuvwxyz"},
                     " ": "space", "\r": "Return"}


class KeySender:
    def __init__(self, display_name):
        self.x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        self.xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open the X display {display_name}")
        self._codes = {}

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None

    def keycode(self, name):
        code = self._codes.get(name)
        if code is None:
            code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
            if code == 0:
                raise RuntimeError(f"no key for {name!r} on this X server")
            self._codes[name] = code
        return code

    def _tap(self, code):
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def tap(self, *names):
        for name in names:
            self._tap(self.keycode(name))
        self.x11.XSync(self.display, 0)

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
        self.x11.XSync(self.display, 0)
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
