"""Recordings in the page, in the window's format: a #play= link to a recording that the headless
runner made plays at its own pace to the runner's last picture of it (the game's keys doing
nothing, the page's own still working); a bad or cut link says so once and the page starts as
usual; the page's own session is kept as the last one, downloads and shares as the same bytes,
plays in the runner to the page's picture, and plays again in the page from a file opened or
dropped on it."""

import base64
import os
import tempfile
import unittest
import zlib

from harness import browser, x_session
from harness import runner as k
from web_pictures import OnePage, differences, headless_pictures, message_shows, outside_messages

# The share of the picture's 64,000 pixels that may differ at the end of a playback: the page and
# the runner may stop an iteration apart.
MOST_DIFFERENT = 64000 * 5 // 1000

BATTLE = ["input", "type 3", "key Enter", "input", "key 9", "input", "key Space",
          "iterations 60", "key Left", "iterations 30", "key Up", "iterations 30", "key Esc",
          "iterations 120"]


def link_data(text):
    """The recording as the page's links carry it: raw deflate, base64url without padding."""
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(text.encode("ascii")) + packer.flush()
    return base64.urlsafe_b64encode(packed).decode("ascii").rstrip("=")


def unpacked(data):
    return zlib.decompress(base64.urlsafe_b64decode(data + "=" * (-len(data) % 4)), -15).decode()


def runner_recording():
    """A session recorded by the runner, and the runner's last picture of it played back."""
    made = k.run_script(k.script("record game.txt", *BATTLE))
    text = made.bytes("game.txt").decode("ascii")
    played = k.run_script(k.script("play " + made.path("game.txt"), "screen last.ppm"))
    width, _, rgb = played.ppm("last.ppm")
    return text, (width, bytes(rgb))


def runner_picture_of(text):
    """The runner's picture where the recording `text` ends."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    try:
        _, pictures = headless_pictures("play " + f.name, "screen end.ppm")
    finally:
        os.unlink(f.name)
    return pictures["end.ppm"]


class Recordings(OnePage):
    start_at_open = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.recording, cls.last_picture = runner_recording()
        cls.downloads = tempfile.mkdtemp(prefix="korvalen-downloads-")
        cls.browser.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                           {"behavior": "allow", "downloadPath": cls.downloads})
        cls.browser.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def visit(self, fragment="", start=True):
        b = self.browser
        b.driver.get("about:blank")
        b.open(self.server.url, fragment=fragment, start=start)

    def status(self):
        return self.browser.driver.find_element("id", "status").text

    def play_to_the_end(self):
        b = self.browser
        b.wait_for(lambda: b.js("return korvalenPage.endStatus()") is not None, 60,
                   "the end of the recording")
        self.assertEqual(b.js("return korvalenPage.endStatus()"), 0)
        # Once any notice before it has had its time.
        b.wait_for(lambda: self.status() == "The recording has ended.", 10, "the end told")
        return b.picture()

    def assert_close(self, picture, expected, what):
        different = differences(picture, expected)
        print("%s: %s pixels differ" % (what, different))
        self.assertLessEqual(different, MOST_DIFFERENT, "%s: %s pixels differ" % (what, different))

    def test_1_a_link_plays_the_runners_recording_to_its_last_picture(self):
        b = self.browser
        self.visit("#play=" + link_data(self.recording))
        self.assertTrue(b.js("return korvalenPage.playing()"))
        b.start()
        self.assertEqual(self.status(), "Playing a recording")
        b.wait_for(lambda: message_shows(b.picture(), 0, "PLAYBACK"), 5, "PLAYBACK shown")
        # The game's keys do nothing; the page's own pause holds the playback and lets it go.
        for name in ("Escape", "Left", "7", "Enter", "n"):
            b.key(name)
        b.key("Pause")
        b.wait_for(lambda: b.driver.title == "KORVALEN (paused)", 5, "the pause")
        b.wait_for(lambda: message_shows(b.picture(), 1, "PAUSED"), 5, "PAUSED under PLAYBACK")
        heads = b.js("return korvalenPage.iterationHeads()")
        x_session.holds(lambda: b.js("return korvalenPage.iterationHeads()") == heads, 0.5,
                        "the playback ran on while paused")
        b.key("Pause")
        last = self.play_to_the_end()
        self.assertFalse(message_shows(last, 0, "PLAYBACK"), "the end as the recording left it")
        self.assert_close(last, self.last_picture, "the link's playback")
        self.assertIsNone(b.js("return korvalenPage.lastSession()"),
                          "a playback is not kept as the last session")
        self.assertEqual(b.console_problems(), [])

    def test_2_a_bad_or_cut_link_says_so_once_and_the_page_starts_as_usual(self):
        b = self.browser
        good = link_data(self.recording)
        for data, told in (("not*a~link", "The link is damaged"),
                           (good[:len(good) // 2], "The link is cut short or damaged"),
                           (link_data("hello\n"), "The link's recording cannot be played "
                                                  "(line 1: not a korvalen recording")):
            self.visit("#play=" + data)
            self.assertFalse(b.js("return korvalenPage.playing()"), data)
            self.assertTrue(self.status().startswith(told), self.status())
            b.wait_for_key_wait()
            b.type("4")
            b.wait_for(lambda: len(b.js("return korvalenPage.keysNotedAt()")) == 1, 5,
                       "the menu taking a key")
        # A recording that reads well but does not fit the program (its reading of the clock
        # taken out) plays up to where it stops fitting, and the page says where.
        unfit = "".join(line for line in self.recording.splitlines(True)
                        if not line.startswith("clock "))
        self.visit("#play=" + link_data(unfit))
        b.wait_for(lambda: b.js("return korvalenPage.endStatus()") == 2, 30, "the playback's stop")
        self.assertTrue(self.status().startswith("The recording stopped fitting this program at "
                                                 "line "), self.status())
        self.assertTrue(b.driver.find_element("id", "again").is_displayed())
        self.assertEqual(b.console_problems(), [])

    def test_3_the_pages_session_is_kept_saved_shared_and_plays_in_the_runner(self):
        b = self.browser
        self.visit()
        b.wait_for_key_wait()
        b.type("3")
        b.key("Enter")
        b.wait_for_key_wait()
        b.key("9")
        b.wait_for_key_wait()
        b.key("Space")
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > 30, 10, "the battle")
        for name in ("Left", "Left", "Up", "Escape"):
            b.key(name)
            b.settle_keys()
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > 90, 10, "the blast")
        b.key("Pause")
        b.wait_for(lambda: b.driver.title == "KORVALEN (paused)", 5, "the pause")
        shown = b.picture()
        text = b.js("return korvalenPage.lastSession()")
        self.assertTrue(text.startswith("korvalen-recording 1\nprogram korvalen "), text)
        self.assertEqual(text.count("\nend "), 1, "ends where the session stands")
        self.assertEqual(text.count("\nkey "), 8, text)
        self.assert_close(outside_messages(runner_picture_of(text)), outside_messages(shown),
                          "the page's session in the runner")
        type(self).session = text
        type(self).session_picture = shown

        b.driver.find_element("id", "download").click()
        saved = b.wait_for(lambda: [n for n in os.listdir(self.downloads) if n.endswith(".txt")],
                           10, "the download")
        with open(os.path.join(self.downloads, saved[0]), "rb") as f:
            self.assertEqual(f.read(), text.encode("ascii"), "the file is the session's bytes")
        b.driver.find_element("id", "share").click()
        link = b.wait_for(lambda: b.js("return korvalenPage.lastLink()"), 10, "the link")
        self.assertTrue(link.startswith(self.server.url + "#play="), link)
        self.assertEqual(unpacked(link.split("#play=", 1)[1]), text)
        print("a link of %d characters for %d bytes of recording" % (len(link), len(text)))

    def test_4_a_file_opened_or_dropped_plays(self):
        b = self.browser
        # The session of the test before stands paused when the file is opened: it is kept as
        # it stands.
        path = os.path.join(self.downloads, "session.txt")
        with open(path, "w", encoding="ascii") as f:
            f.write(self.session)
        b.driver.find_element("id", "open-file").send_keys(path)
        b.wait_for(lambda: b.js("return korvalenPage.playing()"), 5, "the file playing")
        self.assert_close(outside_messages(self.play_to_the_end()),
                          outside_messages(self.session_picture), "the file's playback")
        self.assertEqual(b.js("return korvalenPage.lastSession()"), self.session,
                         "the session left for the file was kept as it stood")

        b.js("const transfer = new DataTransfer();"
             "transfer.items.add(new File([arguments[0]], 'game.txt', {type: 'text/plain'}));"
             "window.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,"
             " cancelable: true}));", self.recording)
        b.wait_for(lambda: b.js("return korvalenPage.playing() && "
                                "korvalenPage.endStatus() === null"), 5, "the dropped file playing")
        self.assert_close(self.play_to_the_end(), self.last_picture, "the dropped file's playback")
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
