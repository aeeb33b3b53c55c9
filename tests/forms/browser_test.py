"""The browser harness itself: a page's DOM and the pixels of its
screenshot come back as the page has them."""

import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import browser  # noqa: E402
from program_run import InFreshDirectory  # noqa: E402

WHITE = (255, 255, 255)
DARK = (0x1F, 0x3F, 0x66)
LIGHT = (0xE0, 0xA0, 0x30)


def page_file(directory, body):
    path = pathlib.Path(directory) / "page.html"
    path.write_text('<!DOCTYPE html><html><head><meta charset="utf-8"><title>t</title>'
                    '<style>body { margin: 0; background: #fff }</style></head><body>%s</body></html>' % body,
                    encoding="utf-8")
    return path


def rgb(colours):
    return {colour[:3] for colour in colours}


class Browser(InFreshDirectory):
    def test_dom_as_loaded(self):
        page = page_file(self.root, '<p id="x">Caf\u00e9 &amp; \u2500</p>')
        self.assertIn('<p id="x">Caf\u00e9 &amp; \u2500</p>', browser.dump_dom(page))

    def test_screenshot_pixels_are_those_of_the_page(self):
        page = page_file(self.root,
                         '<div style="width: 200px; height: 100px; background: #1f3f66"></div>'
                         '<div style="width: 100px; height: 50px; background: #e0a030"></div>')
        width, height, colours = browser.png_pixels(browser.screenshot(page, 400, 300))
        self.assertEqual((width, height), (400, 300))
        self.assertEqual(rgb(colours), {WHITE, DARK, LIGHT})

    def test_empty_page_is_one_colour(self):
        page = page_file(self.root, "")
        _, _, colours = browser.png_pixels(browser.screenshot(page, 400, 300))
        self.assertEqual(rgb(colours), {WHITE})


if __name__ == "__main__":
    if browser.find_browser() is None:
        print("chromium-headless-shell is not installed", file=sys.stderr)
        sys.exit(77)
    unittest.main()
