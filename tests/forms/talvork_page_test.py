"""TALVORK's HTML page in headless Chromium, for every reader: axe-core
finds nothing to fault; on a phone the page does not scroll sideways and
the bars go under the answers; a percentage is one length of bar all over
the page; box art lines up; a bar cut at full width shows its cut; and
with the system's colours forced the bars and the legend are still drawn,
the two groups apart.

Environment: TALVORK, the program; GENERATE_SERVICE_FILES, the generator
of service directories; EXAMPLES, the examples/ directory; AXE_CORE,
axe-core's axe.min.js (./check installs it with npm from
tests/forms/npm/)."""

import os
import pathlib
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import browser  # noqa: E402
from code_page_437 import decode  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402
from talvork_forms_test import BOX_ART, crlf, member, write_odd_cases  # noqa: E402

TALVORK = os.environ.get("TALVORK", "")
GENERATE_SERVICE_FILES = os.environ.get("GENERATE_SERVICE_FILES", "")
EXAMPLES = os.environ.get("EXAMPLES", "")
AXE_CORE = os.environ.get("AXE_CORE", "")
PHONE = 390

# Where each answer's text, bar cell and bars are on the page, and how
# wide each text line is set.
MEASURE = """
function box(element) {
    var r = element.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
}
function key(element) {
    var r = element.getBoundingClientRect(), before = getComputedStyle(element, '::before');
    var left = r.left + parseFloat(before.marginLeft), width = parseFloat(before.width);
    var height = parseFloat(before.height), middle = (r.top + r.bottom) / 2;
    return {group: element.className, left: left, right: left + width, top: middle - height / 2,
            bottom: middle + height / 2, width: width, height: height};
}
var rows = Array.from(document.querySelectorAll('tr.answer'), function (row) {
    var cell = row.querySelector('td.bars'), style = getComputedStyle(cell);
    return {text: box(row.querySelector('.text')), cell: box(cell),
            track: cell.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight),
            bars: Array.from(row.querySelectorAll('.bar'), function (bar) {
                var b = box(bar);
                b.group = bar.classList.contains('group1') ? 1 : 2;
                b.percent = parseInt(bar.style.width, 10);
                b.cut = bar.classList.contains('cut');
                return b;
            })};
});
var lines = Array.from(document.querySelectorAll('.line'), function (line) {
    var range = document.createRange();
    range.selectNodeContents(line);
    return {text: line.textContent, width: range.getBoundingClientRect().width};
});
done({scroll_width: document.documentElement.scrollWidth, viewport: document.documentElement.clientWidth,
      forced: matchMedia('(forced-colors: active)').matches, rows: rows, lines: lines,
      keys: Array.from(document.querySelectorAll('.legend .group'), key),
      text_colour: getComputedStyle(document.body).color,
      background: getComputedStyle(document.body).backgroundColor});
"""

AXE = """
axe.run(document).then(function (results) {
    done({violations: results.violations.map(function (rule) {
              return {id: rule.id, nodes: rule.nodes.map(function (node) { return node.html; }).slice(0, 3)};
          }),
          passes: results.passes.map(function (rule) { return rule.id; })});
}, function (error) { done({error: String(error)}); });
"""


def talvork_page(directory, path, *arguments):
    page = run(TALVORK, directory, "--html", *arguments)[0]
    path.write_bytes(page)
    return path


def css_rgb(text):
    """(r, g, b) of a computed colour "rgb(r, g, b)"."""
    return tuple(int(part) for part in text[text.index("(") + 1:text.index(")")].split(",")[:3])


def share(rows, area, colour):
    """The share of the pixels inside area that are colour."""
    left, top, right, bottom = (round(area[side]) for side in ("left", "top", "right", "bottom"))
    pixels = [row[x][:3] for row in rows[top + 1:bottom - 1] for x in range(left + 1, right - 1)]
    return sum(pixel == colour for pixel in pixels) / len(pixels)


@unittest.skipIf(browser.find_browser() is None, "chromium-headless-shell is not installed")
class Page(InFreshDirectory):
    def pages(self):
        """Pages of examples/, of generated directories, of odd cases and
        of failures, in one group and in two."""
        directories = [pathlib.Path(EXAMPLES)]
        for seed in (1, 2, 3):
            directories.append(self.root / ("service.%d" % seed))
            subprocess.run([GENERATE_SERVICE_FILES, str(directories[-1]), str(seed)], check=True)
        odd = self.root / "odd"
        odd.mkdir()
        write_odd_cases(odd)
        directories.append(odd)
        # Group letters that show as blanks: a blank and a NUL.
        blank = self.root / "blank-letters"
        blank.mkdir()
        write_odd_cases(blank)
        (blank / "MENUS").write_bytes(crlf("GROUPS", " \0"))
        directories.append(blank)
        # No MEMBERS: the page fails before its heading.  Then a
        # percentage too large: it fails in a question.
        for name, files in (("no-members", {}),
                            ("overflow", {"MEMBERS": crlf(member("M", "T", "A")), "MENUS": crlf("GROUPS", "MF"),
                                          "MULTIPLE.1": crlf("29", "Before", "   A. Too many")})):
            directories.append(self.root / name)
            directories[-1].mkdir()
            for file, data in files.items():
                (directories[-1] / file).write_bytes(data)
        pages = []
        for directory in directories:
            for mode in ([], ["/2"]):
                path = self.root / ("%s%s.html" % (directory.name, "-2" if mode else ""))
                pages.append(talvork_page(directory, path, *mode))
        return pages

    def odd_page(self, *mode):
        directory = self.root / "odd"
        if not directory.exists():
            directory.mkdir()
            write_odd_cases(directory)
        return talvork_page(directory, self.root / ("odd%d.html" % len(mode)), *mode)

    @unittest.skipUnless(AXE_CORE and os.path.exists(AXE_CORE), "axe-core is not installed")
    def test_axe_finds_no_violation(self):
        for page in self.pages():
            for width in (1000, PHONE):
                with self.subTest(page=page.name, width=width):
                    results = browser.run_script(page, AXE, width, 900, scripts=[AXE_CORE])
                    self.assertNotIn("error", results)
                    self.assertEqual(results["violations"], [])
                    # The best-practice rules ran along with the WCAG ones.
                    for rule in ("landmark-one-main", "page-has-heading-one", "region", "color-contrast"):
                        self.assertIn(rule, results["passes"])

    def test_phone_width_does_not_scroll_sideways(self):
        for page in self.pages():
            with self.subTest(page=page.name):
                measured = browser.run_script(page, MEASURE, PHONE, 800)
                self.assertEqual(measured["viewport"], PHONE)
                self.assertEqual(measured["scroll_width"], measured["viewport"])

    def test_bars_beside_the_text_and_under_it_on_a_phone(self):
        page = talvork_page(EXAMPLES, self.root / "examples.html", "/2")
        for width in (PHONE, 1000):
            measured = browser.run_script(page, MEASURE, width, 800)
            self.assertTrue(measured["rows"])
            for row in measured["rows"]:
                if width == PHONE:
                    self.assertGreaterEqual(row["cell"]["top"], row["text"]["bottom"])
                    # The bars have most of the phone's width.
                    self.assertGreater(row["track"], 0.7 * PHONE)
                else:
                    self.assertGreaterEqual(row["cell"]["left"], row["text"]["right"])

    def test_one_scale_for_every_bar(self):
        # The odd cases put a 74-character word in one question's answer.
        for mode in ([], ["/2"]):
            page = self.odd_page(*mode)
            for width in (PHONE, 600, 1000, 1400):
                with self.subTest(mode=mode, width=width):
                    measured = browser.run_script(page, MEASURE, width, 800)
                    tracks = {round(row["track"], 1) for row in measured["rows"]}
                    self.assertEqual(len(tracks), 1, tracks)
                    track = tracks.pop()
                    self.assertGreater(track, 100)
                    for row in measured["rows"]:
                        for bar in row["bars"]:
                            self.assertAlmostEqual(bar["width"], track * bar["percent"] / 100, delta=0.5)

    def test_box_art_lines_up(self):
        measured = browser.run_script(self.odd_page(), MEASURE, 1000, 800)
        box = [decode(line.encode("latin-1")) for line in BOX_ART]
        widths = [line["width"] for line in measured["lines"] if line["text"] in box]
        self.assertEqual(len(widths), len(box))
        # Each line of the box as wide as the rule's 40 characters make
        # that many.
        rule = [line["width"] for line in measured["lines"] if line["text"] == "=" * 40]
        for width in widths:
            self.assertAlmostEqual(width, rule[0] * len(box[0]) / 40, delta=0.5)

    def bars_and_keys(self, page, width, height, *options):
        measured = browser.run_script(page, MEASURE, width, height, *options)
        _, _, rows = browser.png_rows(browser.screenshot(page, width, height, *options))
        drawn = [bar for row in measured["rows"] for bar in row["bars"]
                 if bar["width"] >= 10 and bar["bottom"] < height]
        return measured, rows, drawn

    def test_cut_bar_shows_its_cut(self):
        # The end of a cut bar is notched: the row's background shows at
        # its middle, where a bar of 100% is drawn to its end.
        _, rows, drawn = self.bars_and_keys(self.odd_page("/2"), 1000, 900)
        backgrounds = {(0xFF, 0xFF, 0xFF), (0xF2, 0xF2, 0xF2)}
        full = [bar for bar in drawn if bar["percent"] == 100]
        self.assertEqual({bar["cut"] for bar in full}, {True, False})
        for bar in full:
            with self.subTest(bar=bar):
                end, middle = round(bar["right"]) - 4, round((bar["top"] + bar["bottom"]) / 2)
                self.assertNotIn(rows[round(bar["top"]) + 1][end][:3], backgrounds)
                self.assertEqual(rows[middle][end][:3] in backgrounds, bar["cut"])

    def test_forced_colours_keep_bars_and_legend(self):
        measured, rows, drawn = self.bars_and_keys(self.odd_page("/2"), 1000, 900, browser.FORCED_COLOURS)
        self.assertTrue(measured["forced"])
        text, background = css_rgb(measured["text_colour"]), css_rgb(measured["background"])
        self.assertNotEqual(text, background)
        self.assertEqual({bar["group"] for bar in drawn}, {1, 2})
        self.assertEqual(len(measured["keys"]), 2)
        # Group 1 solid in the text colour, group 2 hatched with it.
        for area in drawn + measured["keys"]:
            with self.subTest(area=area):
                drawn_share = share(rows, area, text)
                if area["group"] in (1, "group group1"):
                    self.assertGreater(drawn_share, 0.9)
                else:
                    self.assertGreater(drawn_share, 0.2)
                    self.assertLess(drawn_share, 0.8)


if __name__ == "__main__":
    if not (TALVORK and GENERATE_SERVICE_FILES and EXAMPLES):
        sys.exit("talvork_page_test: TALVORK, GENERATE_SERVICE_FILES and EXAMPLES must be set")
    unittest.main()
