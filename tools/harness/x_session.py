"""A private X display (Xvfb) with korvalen in it, driven as a person would: keys through the
X test extension (xdotool), screenshots of the root window (ImageMagick's import), and closing
the window the way a window manager's close button does (WM_DELETE_WINDOW) or destroying it as
a force close does; where a test asks, a window manager (Openbox) frames and places the
windows as on a desktop."""

import contextlib
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X
from Xlib import display as xdisplay
from Xlib.protocol import event as xevent

SCREEN_SIZE = (1280, 1024)


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def run_check(body, json_path, figures):
    """Runs `body(figures)`, a check that fills `figures` as it goes; writes them to
    `json_path` (if given) however it ends. Prints "passed" or the failure; the exit status."""
    try:
        body(figures)
    except TestFailure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        if json_path:
            with open(json_path, "w") as f:
                json.dump(figures, f, indent=1)
    print("passed")
    return 0


def parse_ppm(data):
    """A binary PPM (P6, maxval 255) as (width, height, rgb bytes)."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise TestFailure("not a binary PPM with maxval 255")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:pos + width * height * 3]


def wait_for(condition, timeout, what, interval=0.1):
    """Polls `condition` until it returns something true; that value is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def holds(condition, seconds, what, interval=0.02):
    """Watches `condition` for `seconds` and fails as soon as it is false: for what must not
    happen (a picture that must stand still, a program that must not end), which no event
    marks. A slow machine can make it miss a fault, never fail a program that is right."""
    deadline = time.monotonic() + seconds
    while True:
        if not condition():
            raise TestFailure(what)
        if time.monotonic() > deadline:
            return
        time.sleep(interval)


class Xvfb:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{SCREEN_SIZE[0]}x{SCREEN_SIZE[1]}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                self.proc.kill()
                raise TestFailure("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise TestFailure("Xvfb ended at start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env(), capture_output=True,
                                text=True, timeout=60)
        if check and result.returncode != 0:
            raise TestFailure(f"xdotool {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def screenshot(self):
        """The whole screen as (width, height, rgb bytes)."""
        data = subprocess.run(["import", "-display", self.display, "-window", "root", "-depth", "8",
                               "ppm:-"],
                              capture_output=True, timeout=60, check=True).stdout
        return parse_ppm(data)

    def _x11(self):
        """A connection of its own to this display (python3-xlib)."""
        try:
            return xdisplay.Display(self.display)
        except Exception as error:  # the library's connection errors have no common base
            raise TestFailure(f"cannot open the X display: {error}") from error

    def send_delete_window(self, window):
        """What a window manager sends when the close button is pressed."""
        x11 = self._x11()
        try:
            target = x11.create_resource_object("window", window)
            message = xevent.ClientMessage(
                window=target, client_type=x11.intern_atom("WM_PROTOCOLS"),
                data=(32, [x11.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            target.send_event(message, event_mask=0, propagate=False)
            x11.sync()  # the server has it before the connection goes
        finally:
            x11.close()

    def focus_nothing(self):
        """The keyboard focus taken from every window, as when the player turns to another."""
        x11 = self._x11()
        try:
            x11.set_input_focus(X.NONE, X.RevertToNone, X.CurrentTime)
            x11.sync()
        finally:
            x11.close()

    def window_manager_running(self):
        """Whether an EWMH window manager manages the screen (only then are windows framed, and
        full screen seen on the display)."""
        result = subprocess.run(["xprop", "-display", self.display, "-root",
                                 "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True)
        return result.returncode == 0 and "window id" in result.stdout

    def frame_of(self, window):
        """Where `window` is on the screen with the window manager's frame around it, and its
        inside: ((x, y, width, height) of the frame, (x, y, width, height) of the inside). The
        frame is the inside where no frame is told (_NET_FRAME_EXTENTS)."""
        x11 = self._x11()
        try:
            target = x11.create_resource_object("window", window)
            root = x11.screen().root
            corner = root.translate_coords(target, 0, 0)
            size = target.get_geometry()
            inside = (corner.x, corner.y, size.width, size.height)
            extents = target.get_full_property(x11.intern_atom("_NET_FRAME_EXTENTS"),
                                               X.AnyPropertyType)
            left, right, top, bottom = list(extents.value) if extents else (0, 0, 0, 0)
            frame = (corner.x - left, corner.y - top, size.width + left + right,
                     size.height + top + bottom)
            return frame, inside
        finally:
            x11.close()

    def destroy_window(self, window):
        """The window destroyed by another client, without asking it first (a force close)."""
        x11 = self._x11()
        try:
            x11.create_resource_object("window", window).destroy()
            x11.sync()
        finally:
            x11.close()


@contextlib.contextmanager
def private_display():
    xvfb = Xvfb()
    try:
        yield xvfb
    finally:
        xvfb.close()


@contextlib.contextmanager
def window_manager(xvfb):
    """Openbox managing `xvfb`'s screen, as on a desktop: it frames windows, places them and
    makes them full screen. Ready once it has claimed the screen."""
    proc = subprocess.Popen(["openbox"], env=xvfb.env(), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        def claimed():
            if proc.poll() is not None:
                raise TestFailure(f"openbox ended at start with status {proc.returncode}")
            return xvfb.window_manager_running()
        wait_for(claimed, 30, "openbox to manage the screen")
        yield proc
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Game:
    """korvalen running on `xvfb` with the command-line `args`, its sound recorded by SDL's
    disk audio driver (or played by `audio_driver`; None for SDL's own choice). Its settings and
    its sessions are kept in folders of its own (`config_home` and `state_home`, empty at the
    start unless `extra_env` names another XDG_CONFIG_HOME or XDG_STATE_HOME), so that no test
    reads or changes the user's files and no test sees another's."""

    def __init__(self, korvalen, xvfb, audio_driver="disk", extra_env=None, args=(),
                 stdin=subprocess.DEVNULL):
        self.xvfb = xvfb
        self.tmp = tempfile.TemporaryDirectory(prefix="korvalen-sdl-")
        self.audio_file = os.path.join(self.tmp.name, "audio.f32")
        self.stderr_path = os.path.join(self.tmp.name, "stderr.txt")
        env = xvfb.env()
        if audio_driver is None:
            env.pop("SDL_AUDIODRIVER", None)  # SDL's own order of drivers
        else:
            env["SDL_AUDIODRIVER"] = audio_driver
        env["SDL_DISKAUDIOFILE"] = self.audio_file
        env["XDG_CONFIG_HOME"] = os.path.join(self.tmp.name, "config")
        env["XDG_STATE_HOME"] = os.path.join(self.tmp.name, "state")
        env.update(extra_env or {})
        self.config_home = env["XDG_CONFIG_HOME"]
        self.state_home = env["XDG_STATE_HOME"]
        self.stderr_file = open(self.stderr_path, "w")
        self.started = time.monotonic()
        # A probe driven through standard input answers on standard output.
        piped = stdin == subprocess.PIPE
        self.proc = subprocess.Popen([korvalen, *args], env=env, stdin=stdin,
                                     stdout=subprocess.PIPE if piped else subprocess.DEVNULL,
                                     stderr=self.stderr_file, text=piped or None)
        self.window = int(wait_for(self._find_window, 20, "the KORVALEN window"))

    def _find_window(self):
        if self.proc.poll() is not None:
            raise TestFailure(f"korvalen ended at start with status {self.proc.returncode}: "
                              f"{self.stderr()}")
        out = self.xvfb.xdotool("search", "--name", "^KORVALEN$", check=False).split()
        return out[0] if out else None

    def settings_file(self):
        """Where the game keeps its settings."""
        return os.path.join(self.config_home, "korvalen", "settings.toml")

    def stderr(self):
        self.stderr_file.flush()
        with open(self.stderr_path) as f:
            return f.read()

    def title(self):
        """The window's title, as the title bar shows it."""
        return self.xvfb.xdotool("getwindowname", str(self.window)).strip()

    def frame(self):
        """The window with its frame, and its inside: see Xvfb.frame_of."""
        return self.xvfb.frame_of(self.window)

    def geometry(self):
        out = self.xvfb.xdotool("getwindowgeometry", "--shell", str(self.window))
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def focus(self):
        self.xvfb.xdotool("windowfocus", "--sync", str(self.window))

    def keys(self, *names):
        self.xvfb.xdotool("key", "--delay", "30", *names)

    def type(self, text, delay_ms=15):
        self.xvfb.xdotool("type", "--delay", str(delay_ms), text)

    def picture_rectangle(self):
        """Where the picture is on the screen, (x, y, width, height): the largest 4:3
        rectangle in the window, centred."""
        wx, wy, ww, wh = self.geometry()
        rw, rh = ww, ww * 3 // 4
        if rh > wh:
            rh = wh
            rw = rh * 4 // 3
        return wx + (ww - rw) // 2, wy + (wh - rh) // 2, rw, rh

    def picture(self, width=320):
        """The game's picture as shown in the window, one sample at the centre of each of its
        pixels: a list of 200 rows of (r, g, b)."""
        rx, ry, rw, rh = self.picture_rectangle()
        sw, sh, rgb = self.xvfb.screenshot()
        rows = []
        for py in range(200):
            sy = ry + (2 * py + 1) * rh // 400
            row = []
            for px in range(width):
                sx = rx + (2 * px + 1) * rw // (2 * width)
                i = (sy * sw + sx) * 3
                row.append((rgb[i], rgb[i + 1], rgb[i + 2]))
            rows.append(row)
        return rows

    def wait_exit(self, timeout):
        start = time.monotonic()
        try:
            status = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure(f"korvalen still runs {timeout} s later")
        return status, time.monotonic() - start

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.stderr_file.close()
        self.tmp.cleanup()

    def interrupt(self):
        self.proc.send_signal(signal.SIGINT)
