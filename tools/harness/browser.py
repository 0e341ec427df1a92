"""The page in headless Chromium, as a player's browser meets it: the folder that scripts/web
builds served on 127.0.0.1, Debian's chromium driven by chromedriver through selenium, keys
through the browser's own input path (the DevTools protocol's Input.dispatchKeyEvent, which
makes trusted events with a user gesture), and the page's readings for the tests (the model's
picture before scaling, the recorded audio, whether the program waits for a key)."""

import base64
import functools
import http.server
import json
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

from harness import x_session

WEB_DIR = os.environ.get("KORVALEN_WEB_DIR", "build/web")
CHROMIUM = os.environ.get("KORVALEN_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("KORVALEN_CHROMEDRIVER", "/usr/bin/chromedriver")
PATIENCE = 5

# Windows virtual key codes that Chromium wants beside key and code.
_NAMED = {
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
    "Backspace": ("Backspace", "Backspace", 8, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "Space": (" ", "Space", 32, " "),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Pause": ("Pause", "Pause", 19, ""),
    "F5": ("F5", "F5", 116, ""),
    "F11": ("F11", "F11", 122, ""),
    "F12": ("F12", "F12", 123, ""),
    "-": ("-", "Minus", 189, "-"),
}


def key_event(name):
    """(key, code, virtual key code, text) of a key named as the headless runner names them:
    a single character, or Enter, Escape, Backspace, Tab, Space, Up, Down, Left, Right, ..."""
    if name in _NAMED:
        return _NAMED[name]
    if len(name) == 1:
        c = name
        if c.isdigit():
            return c, "Digit" + c, ord(c), c
        if c.isalpha():
            return c, "Key" + c.upper(), ord(c.upper()), c
        if c == " ":
            return _NAMED["Space"]
    raise ValueError("no key named %r" % name)


class _Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".webmanifest": "application/manifest+json"})

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Nothing from the browser's own cache: what a visit gets without the network comes from
        # the page's service worker or not at all.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class Server:
    """The page's folder on 127.0.0.1 at a free port, in a thread of this process."""

    def __init__(self, directory=WEB_DIR):
        handler = functools.partial(_Quiet, directory=os.path.abspath(directory))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    """Headless Chromium with a fresh profile; `page` loads the page with the tests' readings."""

    def __init__(self, width=1024, height=800, scale=1.0):
        self.profile = tempfile.mkdtemp(prefix="korvalen-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in ("--headless", "--disable-gpu", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--user-data-dir=" + self.profile,
                         "--window-size=%d,%d" % (width, height),
                         "--force-device-scale-factor=%g" % scale):
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.execute_cdp_cmd("Network.enable", {})

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url, query="test", start=True, fragment=""):
        """Loads the page and waits for its first picture; with `start`, then starts it as a
        player does, with a key (the page holds the program at its first picture until then)."""
        self.driver.get(url + ("?" + query if query else "") + fragment)
        self.wait_for(lambda: self.js("return window.korvalenPage !== undefined && "
                                      "korvalenPage.figures().firstPictureMs >= 0"),
                      10, "the first picture")
        if start:
            self.start()

    def start(self):
        """Presses the key that starts the page (Space: the start takes it, the program never
        sees it) and waits until the program goes on."""
        self.key("Space")
        self.wait_for(lambda: self.js("return korvalenPage.figures().started"), 10, "the start")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def tab_titles(self):
        """The titles of every tab the browser has open, from whichever tab is current."""
        targets = self.driver.execute_cdp_cmd("Target.getTargets", {})["targetInfos"]
        return [t["title"] for t in targets if t["type"] == "page"]

    @staticmethod
    def wait_for(condition, seconds, what):
        """Polls `condition` for `seconds` as an idle machine needs them, times PATIENCE: a
        machine busy with builds slows the browser many times over, and a wait ends as soon
        as its condition holds."""
        return x_session.wait_for(condition, seconds * PATIENCE, what, interval=0.02)

    # --- what went wrong on the page ---------------------------------------------------------

    def console_problems(self):
        """Console messages at the error level (warnings and below are not problems)."""
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def failed_requests(self):
        """The page's requests that failed or were answered with an error status, and every
        request that went to the network elsewhere than 127.0.0.1 (the browser's own pages,
        chrome://, are not the page's)."""
        failed, ours = [], set()
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            method, params = message.get("method"), message.get("params", {})
            if method == "Network.requestWillBeSent":
                url = params["request"]["url"]
                if url.startswith("http://127.0.0.1:"):
                    ours.add(params["requestId"])
                elif url.startswith(("http:", "https:", "ws:", "wss:", "ftp:")):
                    failed.append("elsewhere: " + url)
            elif params.get("requestId") not in ours:
                continue
            elif method == "Network.loadingFailed":
                failed.append("failed: %s" % params.get("errorText", "?"))
            elif method == "Network.responseReceived" and params["response"]["status"] >= 400:
                failed.append("%d %s" % (params["response"]["status"], params["response"]["url"]))
        return failed

    # --- keys --------------------------------------------------------------------------------

    def key(self, name, modifiers=0, up=True, auto_repeat=False):
        """Presses (and releases) one key through the browser's input path; `auto_repeat`: the
        browser's own repeat of a key held. `modifiers` as the DevTools protocol has them: 1 Alt,
        2 Control, 4 Meta, 8 Shift; with any but Shift the key types nothing."""
        key, code, vk, text = key_event(name)
        if modifiers & 7:
            text = ""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk, "modifiers": modifiers,
                "autoRepeat": auto_repeat}
        if text:
            down["text"] = down["unmodifiedText"] = text
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", down)
        if up:
            self.key_up(name, modifiers)

    def key_up(self, name, modifiers=0):
        key, code, vk, _ = key_event(name)
        self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
            "type": "keyUp", "key": key, "code": code, "windowsVirtualKeyCode": vk,
            "nativeVirtualKeyCode": vk, "modifiers": modifiers})

    def type(self, text):
        for c in text:
            self.key(c)
            self.settle_keys()

    def settle_keys(self):
        """Waits until the program has taken every key sent (or runs on without waiting)."""
        self.wait_for(lambda: self.js("return korvalenPage.keysPending() === 0"), 10,
                      "the keys to be read")

    def wait_for_key_wait(self, seconds=20):
        """Until the program waits for a key with nothing in the buffer."""
        self.wait_for(lambda: self.js("return korvalenPage.waitingForKey()"), seconds,
                      "the program to wait for a key")

    # --- readings ----------------------------------------------------------------------------

    def picture(self, which=-1):
        """The model's picture before scaling, (width, RGB bytes of 200 rows): the one shown
        last (-1), or rendered now in a blink phase (bit 0 the blinking text shown, bit 1 the
        cursor)."""
        p = self.js("return korvalenPage.picture(arguments[0])", which)
        return p["width"], base64.b64decode(p["rgb"])

    def recorded_pictures(self):
        """Every picture drawn so far (the first and the last 63), as `picture` gives them."""
        return [(p["width"], base64.b64decode(p["rgb"]))
                for p in self.js("return korvalenPage.recordedPictures()")]

    def recorded_audio(self):
        import array
        a = self.js("return korvalenPage.recordedAudio()")
        samples = array.array("f")
        samples.frombytes(base64.b64decode(a["samples"]))
        return a["rate"], samples

    def figures(self):
        return self.js("return korvalenPage.figures()")

    def canvas_with_picture(self):
        """The canvas and the picture drawn on it last, read in one turn of the page, so that no
        blink or frame can come between them: (width, height, RGBA bytes, picture width, RGB)."""
        c = self.js("const c = document.getElementById('screen');"
                    "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
                    "let s = ''; for (let i = 0; i < d.length; i += 0x8000) "
                    "s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));"
                    "const p = korvalenPage.picture(-1);"
                    "return {w: c.width, h: c.height, rgba: btoa(s), pw: p.width, rgb: p.rgb};")
        return (c["w"], c["h"], base64.b64decode(c["rgba"]), c["pw"],
                base64.b64decode(c["rgb"]))


def blink_phase(seconds):
    """The blink phase bits (as `picture` takes them) at a time of the headless runner's
    virtual clock: the text blinks every 16 frames at 60 a second, the cursor every 8."""
    frame = int(seconds * 60 + 1e-9)
    return (1 if frame // 16 % 2 == 0 else 0) | (2 if frame // 8 % 2 == 0 else 0)
