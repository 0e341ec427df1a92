"""An evening of keys in the page: 102,000 key events (1,000 through the browser's input path, the
rest dispatched to the page as its listeners receive them) while the program sleeps in its waits
cost the module's stack nothing, raise no error, type nothing into the menu, and the menu still
takes 3 and Enter to the briefing."""

import unittest

from harness import browser
from web_pictures import OnePage, differences, headless_pictures

# Presses and releases of keys the menu's number input ignores (the up and down arrows: they go
# into the keyboard buffer and are read) and of one the page leaves to the browser (Shift).
DISPATCH = """
const [count, done] = arguments;
const kinds = [["ArrowUp", "ArrowUp"], ["ArrowDown", "ArrowDown"], ["Shift", "ShiftLeft"]];
const target = document.activeElement || document.body;
let sent = 0;
(async () => {
  while (sent < count) {
    for (let i = 0; i < 200 && sent < count; i += 2, sent += 2) {
      const [key, code] = kinds[(sent / 2) % kinds.length];
      for (const type of ["keydown", "keyup"]) {
        target.dispatchEvent(new KeyboardEvent(type, { key, code, bubbles: true,
                                                       cancelable: true }));
      }
    }
    // The program reads what the buffer took before the next batch comes.
    while (korvalenPage.keysPending() > 0) await new Promise((r) => setTimeout(r, 0));
    await new Promise((r) => setTimeout(r, 0));
  }
  done(sent);
})();
"""


class LongSession(OnePage):
    def test_102000_key_events_leave_the_stack_where_it_was_and_the_menu_answering(self):
        b = self.browser
        b.driver.set_script_timeout(120 * browser.PATIENCE)
        b.wait_for_key_wait()
        stack = b.js("return korvalenPage.stackPointer()")

        for i in range(500):
            b.key("Up" if i % 2 == 0 else "Down")
            if i % 50 == 49:
                b.settle_keys()
        sent = 1000
        for _ in range(10):
            sent += b.driver.execute_async_script(DISPATCH, 10100)
        self.assertEqual(sent, 102000)

        b.wait_for_key_wait()
        self.assertEqual(b.js("return korvalenPage.stackPointer()"), stack,
                         "the module's stack pointer in the menu's wait")
        self.assertEqual(b.console_problems(), [])
        b.type("3")
        b.key("Enter")
        b.wait_for_key_wait()
        run, runner = headless_pictures("input", "type 3", "key Enter", "input",
                                        "state story.json", "screen story.ppm")
        phase = browser.blink_phase(run.state("story.json")["time"])
        self.assertEqual(differences(b.picture(phase), runner["story.ppm"]), 0,
                         "the briefing, reached by 3 and Enter after all those keys")
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
