"""The page on a phone, in Chromium's device emulation with touch: held sideways (844 x 390) the
arrows sit under the left thumb and fire and the answers under the right, beside a picture at
least 280 px tall; held upright (390 x 844) nothing is cut off and the picture is at least 370 px
wide; every button is on the screen and at least 44 px each way; the controls neither zoom on a
double tap, nor select their text, nor bring up a long-press menu; a tap starts the page; the
settings panel, open, has room beside the picture and controls as large."""

import unittest

from harness import browser
from web_pictures import OnePage

# Everything the page shows outside the picture, with where it stands and how it takes touches.
LAYOUT = """
const shown = (e) => e.offsetParent !== null && getComputedStyle(e).visibility !== "hidden";
const box = (e) => { const r = e.getBoundingClientRect();
                     return { left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                              width: r.width, height: r.height }; };
const canvas = document.getElementById("screen");
const c = box(canvas);
// The picture is the 4:3 rectangle centred in the canvas.
const width = Math.min(c.width, c.height * 4 / 3), height = width * 3 / 4;
const picture = { left: c.left + (c.width - width) / 2, top: c.top + (c.height - height) / 2,
                  width, height };
picture.right = picture.left + width;
picture.bottom = picture.top + height;
const controls = "button, #settings select, #settings label";
const buttons = [...document.querySelectorAll(controls)].filter(shown).map((e) => {
  const s = getComputedStyle(e);
  return { name: e.id || e.dataset.code || e.textContent.trim(), box: box(e),
           touchAction: s.touchAction,
           userSelect: s.userSelect || s.webkitUserSelect };
});
const others = ["status", "volume"].map((id) => ({ name: id, box: box(document.getElementById(id)) }));
return { viewport: [innerWidth, innerHeight], scroll: [document.documentElement.scrollWidth,
         document.documentElement.scrollHeight], picture, buttons, others };
"""


class Phone(OnePage):
    start_at_open = False

    @classmethod
    def make_browser(cls):
        b = browser.Browser()
        cls.turn(b, 844, 390)
        b.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                 {"enabled": True, "maxTouchPoints": 5})
        return b

    @staticmethod
    def turn(b, width, height):
        b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True,
            "screenOrientation": {"type": "landscapePrimary" if width > height
                                  else "portraitPrimary", "angle": 90 if width > height else 0}})

    def layout(self, width, height):
        """The page laid out for the screen turned to width x height."""
        b = self.browser
        self.turn(b, width, height)
        b.wait_for(lambda: b.js("return [innerWidth, innerHeight]") == [width, height], 5,
                   "the page at %d x %d" % (width, height))
        # Laid out once it stands still from one turn of the page to the next.
        seen = [None]

        def settled():
            now = b.js("return new Promise((r) => requestAnimationFrame(() => r(1)))"
                       " && null") or b.js(LAYOUT)
            same, seen[0] = now == seen[0], now
            return same and now
        return b.wait_for(settled, 5, "the page laid out at %d x %d" % (width, height))

    def check_everything_on_the_screen(self, layout, what):
        width, height = layout["viewport"]
        self.assertEqual(layout["scroll"], [width, height], what + ": nothing beyond the screen")
        for item in layout["buttons"] + layout["others"]:
            r = item["box"]
            self.assertTrue(r["left"] >= 0 and r["top"] >= 0 and r["right"] <= width + 0.5 and
                            r["bottom"] <= height + 0.5, "%s: %s is cut off: %s"
                            % (what, item["name"], r))
        for item in layout["buttons"]:
            r = item["box"]
            self.assertGreaterEqual(min(r["width"], r["height"]), 44 - 0.01,
                                    "%s: %s is %.0f x %.0f" % (what, item["name"], r["width"],
                                                              r["height"]))
            self.assertIn(item["touchAction"], ("none", "manipulation"),
                          "%s: %s zooms on a double tap" % (what, item["name"]))
            self.assertEqual(item["userSelect"], "none", "%s: %s selects" % (what, item["name"]))
            p = layout["picture"]
            overlaps = (r["left"] < p["right"] - 0.5 and r["right"] > p["left"] + 0.5 and
                        r["top"] < p["bottom"] - 0.5 and r["bottom"] > p["top"] + 0.5)
            self.assertFalse(overlaps, "%s: %s covers the picture" % (what, item["name"]))

    def button(self, layout, name):
        return next(item["box"] for item in layout["buttons"] if item["name"] == name)

    def test_1_a_tap_on_the_start_starts_the_page(self):
        b = self.browser
        self.assertFalse(b.js("return document.getElementById('pad').hidden"),
                         "the touch keys on a touch screen")
        self.assertEqual(b.driver.find_element("id", "start-title").text, "Tap to start")
        x, y = b.js("const r = document.getElementById('start').getBoundingClientRect();"
                    "return [r.left + r.width / 2, r.top + r.height / 2];")
        for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
            b.driver.execute_cdp_cmd("Input.dispatchTouchEvent",
                                     {"type": kind, "touchPoints": points})
        b.wait_for(lambda: b.figures()["started"], 5, "the start")
        b.wait_for_key_wait()
        self.assertEqual(b.js("return korvalenPage.keysNotedAt()"), [], "the tap typed nothing")

    def test_2_sideways_the_arrows_left_fire_and_answers_right_of_a_picture_280_tall(self):
        layout = self.layout(844, 390)
        self.check_everything_on_the_screen(layout, "sideways")
        picture = layout["picture"]
        self.assertGreaterEqual(picture["height"], 280)
        for name in ("ArrowUp", "ArrowLeft", "ArrowRight", "ArrowDown"):
            self.assertLessEqual(self.button(layout, name)["right"], picture["left"], name)
        for name in ("Escape", "KeyY", "KeyN", "Space", "Digit5", "Enter"):
            self.assertGreaterEqual(self.button(layout, name)["left"], picture["right"], name)
        # Under the thumbs: the arrows and fire in the lower half.
        for name in ("ArrowDown", "Escape"):
            self.assertGreater(self.button(layout, name)["bottom"], 390 / 2, name)
        print("sideways: the picture %.0f x %.0f" % (picture["width"], picture["height"]))

    def test_3_upright_nothing_cut_off_and_the_picture_370_wide(self):
        layout = self.layout(390, 844)
        self.check_everything_on_the_screen(layout, "upright")
        picture = layout["picture"]
        self.assertGreaterEqual(picture["width"], 370)
        print("upright: the picture %.0f x %.0f" % (picture["width"], picture["height"]))

    def test_4_upright_the_settings_panel_has_room_and_controls_to_touch(self):
        b = self.browser
        b.driver.find_element("id", "settings-toggle").click()
        try:
            layout = self.layout(390, 844)
            self.check_everything_on_the_screen(layout, "upright, the settings open")
            for name in ("scale", "border", "add-fire", "default-up", "settings-close"):
                self.button(layout, name)
            self.assertGreater(layout["picture"]["width"], 0)
        finally:
            b.driver.find_element("id", "settings-close").click()

    def test_5_a_long_press_on_the_controls_brings_no_menu(self):
        b = self.browser
        for selector in ("#pad button", "#bar button", "#screen"):
            prevented = b.js("const e = new MouseEvent('contextmenu', {bubbles: true, "
                             "cancelable: true}); document.querySelector(arguments[0])"
                             ".dispatchEvent(e); return e.defaultPrevented;", selector)
            self.assertTrue(prevented, selector)
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
