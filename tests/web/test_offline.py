"""The page as an installed one keeps: after one visit its service worker has kept every file, and
with the network gone (the server stopped, the browser offline) the page still loads, reaches
its menu and plays on; what it loads carries its content's hash in its name, so a visit never
pairs one version's script with another's module."""

import hashlib
import json
import os
import re
import unittest

from harness import browser
from web_pictures import OnePage

KEPT = """
const done = arguments[arguments.length - 1];
(async () => {
  const registration = await navigator.serviceWorker.ready;
  const names = await caches.keys();
  const kept = [];
  for (const name of names) {
    for (const request of await (await caches.open(name)).keys()) kept.push(request.url);
  }
  done({ active: registration.active.state, controlled: navigator.serviceWorker.controller !== null,
         caches: names, kept });
})();
"""


class Offline(OnePage):
    def test_1_what_the_page_loads_is_named_by_its_content_and_every_file_is_kept(self):
        index = open(os.path.join(browser.WEB_DIR, "index.html"), encoding="utf-8").read()
        loaded = re.findall(r'(?:src|href)="([^"]+)"', index)
        hashed = [name for name in loaded if re.fullmatch(r"\w+\.[0-9a-f]{12}\.\w+", name)]
        self.assertEqual(sorted(n.split(".")[0] + "." + n.split(".")[-1] for n in hashed),
                         ["korvalen.js", "korvalen.wasm", "page.css", "page.js"])
        for name in hashed:
            with open(os.path.join(browser.WEB_DIR, name), "rb") as f:
                self.assertEqual(hashlib.sha256(f.read()).hexdigest()[:12], name.split(".")[1],
                                 name)
        worker = open(os.path.join(browser.WEB_DIR, "sw.js"), encoding="utf-8").read()
        files = json.loads(re.search(r"const files = (\[.*?\]);", worker).group(1))
        on_disk = sorted(n for n in os.listdir(browser.WEB_DIR) if n != "sw.js")
        self.assertEqual(sorted(files), on_disk, "the service worker keeps every file")
        for name in loaded:
            self.assertIn(name, on_disk)

    def test_2_after_one_visit_the_page_reaches_its_menu_with_the_network_off(self):
        b = self.browser
        b.wait_for_key_wait()
        b.driver.set_script_timeout(30 * browser.PATIENCE)
        kept = b.driver.execute_async_script(KEPT)
        self.assertEqual(kept["active"], "activated")
        self.assertEqual(len(kept["caches"]), 1)
        names = sorted(url.rsplit("/", 1)[1] for url in kept["kept"])
        self.assertEqual(names, sorted(n for n in os.listdir(browser.WEB_DIR) if n != "sw.js"))

        self.server.close()
        b.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        b.driver.get_log("browser")  # what the first visit logged
        b.open(self.server.url)
        b.wait_for_key_wait()
        self.assertTrue(b.js("return navigator.serviceWorker.controller !== null"))
        self.assertFalse(b.js("return navigator.onLine"))
        b.type("3")
        b.key("Enter")
        b.wait_for_key_wait()
        self.assertEqual(b.js("return korvalenPage.keysNotedAt().length"), 2)
        self.assertEqual(b.console_problems(), [])


if __name__ == "__main__":
    unittest.main()
