"""The page on a touch screen with twice as many device pixels as CSS pixels: the canvas has the
device's pixels and shows the picture sharp in its 4:3 rectangle, the touch keys are there (and
go away when asked), and they type, move the cursor and fire as the keyboard does."""

import unittest

from harness import browser
from web_pictures import OnePage, clock_text, differences, headless_pictures, outside_messages

SCALE = 2


class TouchPad(OnePage):
    @classmethod
    def make_browser(cls):
        b = browser.Browser(width=800, height=760, scale=SCALE)
        b.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                 {"enabled": True, "maxTouchPoints": 1})
        return b

    def tap(self, selector):
        """A finger on the element's centre and off again."""
        b = self.browser
        x, y = b.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                    "return [r.left + r.width / 2, r.top + r.height / 2];", selector)
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            b.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                     {"type": kind, "touchPoints": points})

    def tap_key(self, code):
        self.tap('#pad button[data-code="%s"]' % code)
        self.browser.settle_keys()

    def test_1_the_canvas_has_the_device_pixels_and_each_picture_pixel_shows_sharp(self):
        b = self.browser
        b.wait_for_key_wait()
        css_width, css_height = b.js("const r = document.getElementById('screen')"
                                     ".getBoundingClientRect(); return [r.width, r.height];")
        # The canvas and the picture drawn last, in one turn of the page: a blink of the cursor
        # between two reads could otherwise show one picture and compare another.
        width, height, rgba, pw, picture = b.canvas_with_picture()
        self.assertEqual((width, height), (round(css_width * SCALE), round(css_height * SCALE)))
        # The 4:3 rectangle centred; each picture pixel's middle shows its colour exactly, and the
        # letterbox shows black (the border of the text mode).
        tw = min(width, height * 4 // 3)
        th = tw * 3 // 4
        tx, ty = (width - tw) // 2, (height - th) // 2
        wrong = 0
        for y in range(200):
            for x in range(pw):
                cx = tx + int((x + 0.5) * tw / pw)
                cy = ty + int((y + 0.5) * th / 200)
                at = (cy * width + cx) * 4
                if rgba[at:at + 3] != picture[(y * pw + x) * 3:(y * pw + x) * 3 + 3]:
                    wrong += 1
        self.assertEqual(wrong, 0, "picture pixels not shown in their colour")
        for cx, cy in ((tx // 2, height // 2), (width // 2, ty // 2)):
            if (tx > 0 and cx < tx) or (ty > 0 and cy < ty):
                at = (cy * width + cx) * 4
                self.assertEqual(tuple(rgba[at:at + 4]), (0, 0, 0, 255), "the letterbox")

    def test_2_the_touch_keys_come_when_asked_for_and_type_as_the_keyboard(self):
        b = self.browser
        hidden = "return document.getElementById('pad').hidden"
        self.assertFalse(b.js(hidden), "shown on a device that has only touch")
        self.tap("#pad-toggle")
        self.assertTrue(b.js(hidden), "put away by the player")
        self.tap("#pad-toggle")
        self.assertFalse(b.js(hidden), "and brought back")
        for code in ("Digit7", "Backspace", "Digit2", "Enter"):
            self.tap_key(code)
        b.wait_for_key_wait()
        run, runner = headless_pictures("input", "type 7", "key Backspace", "type 2",
                                        "key Enter", "input", "state story.json",
                                        "screen story.ppm")
        phase = browser.blink_phase(run.state("story.json")["time"])
        self.assertEqual(differences(b.picture(phase), runner["story.ppm"]), 0,
                         "the briefing, reached by touch")

    def test_3_in_a_battle_the_touch_arrows_move_the_cursor_and_fire_fires(self):
        b = self.browser
        self.tap_key("Digit5")
        b.wait_for_key_wait()
        keys_before = len(b.js("return korvalenPage.keysNotedAt()"))
        self.tap_key("Space")  # the pad's "any key"
        b.wait_for(lambda: b.js("return korvalenPage.iterationHeads()") > 0, 5, "the battle")
        pad_keys = ["ArrowLeft", "ArrowUp", "ArrowLeft", "ArrowUp", "Escape"]
        for code in pad_keys:
            self.tap_key(code)
        self.tap("#pause")
        b.wait_for(lambda: b.driver.title == "KORVALEN (paused)", 5, "the pause")
        paused_at = b.js("return korvalenPage.iterationHeads()")
        shown = b.picture()
        noted = b.js("return korvalenPage.keysNotedAt()")[keys_before + 1:]
        self.assertEqual(len(noted), len(pad_keys))
        times = b.js("return korvalenPage.recordedTimesOfDay()")
        lines = ["input", "type 7", "key Backspace", "type 2", "key Enter", "input", "key 5",
                 "input", "clock " + clock_text(times[0]), "key Space", "iterations 0"]
        names = {"ArrowLeft": "Left", "ArrowUp": "Up", "Escape": "Esc"}
        head = 1
        for heads, code in zip(noted, pad_keys):
            lines += ["iterations %d" % (heads + 1 - head), "key " + names[code]]
            head = heads + 1
        lines += ["iterations %d" % (paused_at + 1 - head), "state paused.json",
                  "screen paused.ppm"]
        run, runner = headless_pictures(*lines)
        self.assertEqual(differences(outside_messages(shown), outside_messages(runner["paused.ppm"])),
                         0, "the battle at iteration %d" % paused_at)
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
