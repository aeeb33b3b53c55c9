"""TALVORK's HTML page in headless Chromium, for every reader: axe-core
finds nothing to fault, and the Nu HTML checker neither error nor warning;
on a phone the page does not scroll sideways and the bars go under the
answers; a percentage is one length of bar all over the page; box art
lines up; a bar cut at full width shows its cut; with the system's colours
forced the bars and the legend are still drawn, the two groups apart; and
a page whose part files were not all read whole says so under its heading,
on screen and printed, and at the end of each part it lacks.

Environment: TALVORK, the program; GENERATE_SERVICE_FILES, the generator
of service directories; EXAMPLES, the examples/ directory; AXE_CORE,
axe-core's axe.min.js, and NPM_MODULES, the node_modules of the Nu HTML
checker (./check installs both with npm from tests/forms/npm/); FAILING_IO,
tests/support/failing_io built, where the programs can preload it."""

import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import browser  # noqa: E402
from code_page_437 import decode  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402
from talvork_forms_test import (BOX_ART, TWO_QUESTIONS, crlf, failing, member, too_many_answers,  # noqa: E402
                                write_odd_cases)

TALVORK = os.environ.get("TALVORK", "")
GENERATE_SERVICE_FILES = os.environ.get("GENERATE_SERVICE_FILES", "")
EXAMPLES = os.environ.get("EXAMPLES", "")
AXE_CORE = os.environ.get("AXE_CORE", "")
FAILING_IO = os.environ.get("FAILING_IO", "")
NPM_MODULES = pathlib.Path(os.environ.get("NPM_MODULES")
                           or pathlib.Path(__file__).resolve().parent.parent.parent / "build-npm" / "node_modules")
NU_CHECKER = NPM_MODULES / "vnu-jar" / "build" / "dist" / "vnu.jar"
PHONE = 390
NOTICE_BORDER = (0xA3, 0x12, 0x0F)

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


def talvork_page(directory, path, *arguments, environment=None):
    page = run(TALVORK, directory, "--html", *arguments, environment=environment)[0]
    path.write_bytes(page)
    return path


# Where the notice that the page is incomplete stands, whether it is shown,
# what it is named and says, where its links lead and where each part's
# notice of its loss stands.
NOTICES = """
function box(element) {
    var r = element.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
}
var notice = document.querySelector('.incomplete'), style = getComputedStyle(notice);
var parts = Array.from(document.querySelectorAll('section.part'));
var title = document.getElementById(notice.getAttribute('aria-labelledby'));
done({notice: box(notice), header: box(document.querySelector('header')), first_part: box(parts[0]),
      viewport: document.documentElement.clientWidth, display: style.display, visibility: style.visibility,
      name: title ? title.textContent : null, text: notice.innerText,
      read_after_the_parts: parts.every(function (part) {
          return (part.compareDocumentPosition(notice) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
      }),
      links: Array.from(notice.querySelectorAll('a'), function (link) {
          var target = document.getElementById(link.getAttribute('href').slice(1));
          return {text: link.textContent, target: target && target.className,
                  section: target && target.parentElement.className,
                  ends_section: target !== null && target === target.parentElement.lastElementChild,
                  target_text: target && target.innerText};
      }),
      lost: document.querySelectorAll('.lost').length});
"""


def pdf_text(pdf):
    """The text of each page of a PDF, as pdftotext reads it."""
    done = subprocess.run(["pdftotext", "-", "-"], input=pdf, stdout=subprocess.PIPE, check=True, timeout=60)
    return done.stdout.decode("utf-8").split("\f")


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
    def setUp(self):
        super().setUp()
        # The environment of the run that makes a directory's pages.
        self.environments = {}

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
        directories += self.lost_part_directories()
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
                pages.append(talvork_page(directory, path, *mode, environment=self.environments.get(directory)))
        return pages

    def lost_part_directories(self):
        """Service directories whose part files are not all read whole: the
        examples with MULTIPLE.1 cut short after 200 bytes and MULTIPLE.3 a
        directory; then MULTIPLE.1 cut short after 19 bytes and a percentage
        too large in MULTIPLE.2.  Without failing_io, a directory stands for
        each MULTIPLE.1."""
        examples, failed = self.root / "lost-parts", self.root / "lost-and-failed"
        if not examples.exists():
            shutil.copytree(EXAMPLES, examples, ignore=shutil.ignore_patterns("*.png", "realname"))
            (examples / "MULTIPLE.3").unlink()
            (examples / "MULTIPLE.3").mkdir()
            failed.mkdir()
            (failed / "MEMBERS").write_bytes(crlf(*too_many_answers(2)))
            (failed / "MENUS").write_bytes(crlf("GROUPS", "MF"))
            (failed / "MULTIPLE.1").write_bytes(TWO_QUESTIONS)
            (failed / "MULTIPLE.2").write_bytes(crlf("29", "   A. Too many"))
            for directory, after in ((examples, 200), (failed, 19)):
                if FAILING_IO:
                    self.environments[directory] = failing("MULTIPLE.1", after)
                else:
                    (directory / "MULTIPLE.1").unlink()
                    (directory / "MULTIPLE.1").mkdir()
        return [examples, failed]

    def lost_part_pages(self):
        return [talvork_page(directory, self.root / ("%s%d.html" % (directory.name, len(mode))), *mode,
                             environment=self.environments.get(directory))
                for directory in self.lost_part_directories() for mode in ([], ["/2"])]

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

    @unittest.skipUnless(shutil.which("java") and NU_CHECKER.exists(), "Java or the Nu HTML checker is missing")
    def test_nu_checker_finds_nothing(self):
        # Every page in one run, as the checker takes long to start; its
        # CSS checks are on for the style in each page's head.
        pages = self.pages()
        done = subprocess.run(["java", "-jar", str(NU_CHECKER), "--format", "json", "--stdout",
                               *map(str, pages)], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
        messages = json.loads(done.stdout)["messages"]
        self.assertEqual([(message.get("url", "").rsplit("/", 1)[-1], message["type"], message.get("subType"),
                           message["message"]) for message in messages], [])
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(len(pages), 20)

    def test_incomplete_page_says_so_under_its_heading(self):
        for page in self.lost_part_pages():
            for width in (1000, PHONE):
                with self.subTest(page=page.name, width=width):
                    found = browser.run_script(page, NOTICES, width, 900)
                    notice = found["notice"]
                    # Shown, between the heading and the first part, and
                    # within the page's width.
                    self.assertNotEqual(found["display"], "none")
                    self.assertEqual(found["visibility"], "visible")
                    self.assertGreater(notice["height"], 0)
                    self.assertGreaterEqual(notice["top"], found["header"]["bottom"])
                    self.assertLessEqual(notice["bottom"], found["first_part"]["top"])
                    self.assertLessEqual(notice["right"], found["viewport"])
                    # Named by its title, and read after the parts, each of
                    # which said its own loss where it is.
                    self.assertEqual(found["name"], "This report is incomplete")
                    self.assertTrue(found["read_after_the_parts"])
                    self.assertIn("could not be read", found["text"])
                    # Each loss listed leads to its part's notice, the last
                    # thing in the part's section.
                    self.assertEqual(len(found["links"]), found["lost"])
                    self.assertGreater(found["lost"], 0)
                    for link in found["links"]:
                        self.assertEqual((link["target"], link["section"], link["ends_section"]),
                                         ("lost", "part", True))
                        self.assertIn(link["text"] + " could not be read", link["target_text"])
                    # Its border drawn in the first screen, with the system's
                    # colours forced too.
                    for options in ((), (browser.FORCED_COLOURS,)):
                        _, _, rows = browser.png_rows(browser.screenshot(page, width, 900, *options))
                        top, left = round(notice["top"]), round(notice["left"])
                        border = {rows[y][x][:3] for y in (top, top + 1) for x in range(left + 10, left + 40)}
                        background = rows[top + 8][left + 8][:3]
                        self.assertNotIn(background, border)
                        if not options:
                            self.assertIn(NOTICE_BORDER, border)

    @unittest.skipUnless(shutil.which("pdftotext"), "pdftotext (poppler-utils) is not installed")
    def test_incomplete_page_prints_the_notice_first(self):
        for page in self.lost_part_pages():
            with self.subTest(page=page.name):
                pages = pdf_text(browser.print_to_pdf(page))
                first = [line.strip() for line in pages[0].splitlines()]
                for line in ("TALVORK report", "This report is incomplete", "MULTIPLE.1"):
                    self.assertIn(line, first)
                heading = first.index("TALVORK report")
                notice = first.index("This report is incomplete")
                title = first.index("MULTIPLE.1")
                self.assertLess(heading, notice)
                self.assertLess(notice, title)
                # Each part's own notice is printed too.
                words = " ".join(" ".join(pages).split())
                self.assertRegex(words, r"Part cut short: MULTIPLE\.1 could not be read past its line \d+ \(")
                if "lost-parts" in page.name:
                    self.assertIn("Part missing: MULTIPLE.3 could not be read (Is a directory); none of it is in "
                                  "this report.", words)


if __name__ == "__main__":
    if not (TALVORK and GENERATE_SERVICE_FILES and EXAMPLES):
        sys.exit("talvork_page_test: TALVORK, GENERATE_SERVICE_FILES and EXAMPLES must be set")
    unittest.main()
