"""TALVORK's JSON and HTML forms against its text report on the same files:
examples/, generated service directories and small ones of odd cases and
failures.  The JSON is read with python3's json module and validated
against talvork.schema.json, and the text report
put together from it alone by the report's layout is the text report to the
byte.  The HTML is read with html.parser and in headless Chromium, and
shows what the JSON holds.

Environment: TALVORK, the program; GENERATE_SERVICE_FILES, the generator
of service directories; EXAMPLES, the examples/ directory."""

import html.parser
import json
import os
import pathlib
import re
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import browser  # noqa: E402
import schemas  # noqa: E402
from code_page_437 import decode, encode  # noqa: E402
from program_run import InFreshDirectory, run  # noqa: E402

TALVORK = os.environ.get("TALVORK", "")
GENERATE_SERVICE_FILES = os.environ.get("GENERATE_SERVICE_FILES", "")
EXAMPLES = os.environ.get("EXAMPLES", "")
PREPARED = re.compile(r"(\d{4})-(\d\d)-(\d\d)T(\d\d:\d\d:\d\d)")
KEYS = ["prepared", "active_callers", "groups", "parts", "error"]
GROUP1_BAR = (0x1F, 0x3F, 0x66)
GROUP2_BAR = (0xF3, 0xD2, 0x9A)


def talvork(directory, *arguments):
    return run(TALVORK, directory, *arguments)


def crlf(*lines):
    return "".join(line + "\r\n" for line in lines).encode("latin-1")


def member(group, status, answers):
    """A member record with the answers of part 1 from slot 1 on."""
    record = bytearray(b" " * 254)
    record[52], record[54] = ord(group), ord(status)
    record[104:104 + len(answers)] = answers.encode("latin-1")
    return record.decode("latin-1")


# A box drawn with code page 437's double lines, its lines all as long.
BOX_ART = ("\xc9" + "\xcd" * 30 + "\xbb", "\xba" + " Votes by message area".ljust(30) + "\xba",
           "\xba" + "  General  57%   Games  88%".ljust(30) + "\xba", "\xc8" + "\xcd" * 30 + "\xbc")


def write_odd_cases(directory):
    """What the generated directories seldom hold: markup, high bytes and
    a tab in the texts, an empty text line, group letters to convert, a
    folded question past 100%, a question nobody answered, a block that
    runs to the end of its file, box art and words too long for a phone."""
    files = {
        "MENUS": crlf("GROUPS", "\x82<"),
        "MEMBERS": crlf(member("\x82", "T", "AAA"), member("\x82", "T", "BAA"), member("x", "T", "AB"),
                        member("x", "t", "AAAA")),
        "MULTIPLE.1": crlf("1", "Tom & \"Jerry\" <b>caf\x82</b>", "", "   A. Yes \xc4\xc4 & <no>", "   B. No",
                           "&X", "2", "Folded", "   A. Past 100", "   B. Also", "&X", "1", "Nobody", "   A. Yes",
                           "&X"),
        "MULTIPLE.2": crlf("1", "To the end of the file", "   A. x\ty"),
        # What a narrow screen must hold: box art, a rule, a word of 80
        # characters and long words in the answers.
        "MULTIPLE.3": crlf("1", *BOX_ART, "=" * 40, "#" * 80, "   A. " + "x" * 74,
                           "   B. http://example.invalid/a/path/that/has/no/blank/in/it/anywhere", "&X"),
    }
    for name, data in files.items():
        (pathlib.Path(directory) / name).write_bytes(data)


def columns(numbers, groups):
    """The statistics columns of the text report for an answer's numbers."""
    if not groups:
        count, percent = numbers["counts"][0], numbers["percents"][0]
        return "%4d" % count + ("    %" if percent is None else " %3d%%" % percent)
    text = ""
    for count, letter, percent in zip(numbers["counts"], groups, numbers["percents"]):
        # A group nobody in which answered has 0% in the text report.
        percent = percent or 0
        text += "%4d%s/" % (count, letter) + ("%2d%% " % percent if percent <= 99 else "%3d%%" % percent)
    return text


def rebuilt_text_report(report):
    """The text report put together from the JSON document alone by the text
    report's layout, in the service's bytes."""
    lines = []
    if report["prepared"] is not None:
        year, month, day, time = PREPARED.fullmatch(report["prepared"]).groups()
        lines += ["TALVORK report prepared %s-%s-%s at %s" % (month, day, year[-2:], time),
                  "%d active callers" % report["active_callers"], ""]
    width = 59 if report["groups"] else 70
    for part in report["parts"]:
        lines += ["", "*** %s ***" % part["file"], ""]
        for question in part["questions"]:
            for line in question["lines"]:
                if "answer" in line:
                    answer_line = "   %s. %s" % (line["answer"], line["text"])
                    lines.append(columns(line, report["groups"]) + answer_line[:width])
                else:
                    lines.append(line["text"])
            if question["end_line"]:
                lines.append("")
    error = report["error"]
    if error is not None:
        # The status is the system's error number, and the reason its text.
        lines += ["", "? Error: " + error["class"] + (" error in file " + error["file"] if error["file"] else ""),
                  "  Error Code%5d" % error["code"] + (", Status  %04X" % error["status"] if error["status"] else ""),
                  "  TALVORK" + (": " + error["file"] if error["file"] else "")
                  + (": " + error["reason"] if error["status"] else "")]
    return b"".join(encode(line) + b"\r\n" for line in lines)


def text_lines(text_report):
    """The text report's lines, the last empty after the last line end."""
    return [decode(line) for line in text_report.split(b"\r\n")]


def heading_line(report):
    return report.split(b"\r\n", 1)[0]


class ReportPage(html.parser.HTMLParser):
    """What the HTML page shows, in the shape of the JSON document; each
    answer also with its bars' widths and whether each is marked as cut.
    The header rows of the answer tables name columns, not answers."""

    CAPTURED = ("line", "letter", "text", "count", "percent", "active-callers", "group", "error")

    def __init__(self):
        super().__init__()
        self.report = {}
        self.capture = None
        self.depth = 0
        self.text = ""
        self.answer = None
        self.in_thead = False

    def handle_starttag(self, tag, attributes):
        if tag in ("script", "link", "img", "iframe", "object", "embed", "base"):
            raise AssertionError("the page has a <%s>" % tag)
        if self.capture:
            self.depth += 1
            return
        attributes = dict(attributes)
        classes = attributes.get("class", "").split()
        kind = classes[0] if classes else ""
        if tag == "thead":
            self.in_thead = True
        if self.in_thead:
            return
        if tag == "header":
            self.report.update(groups=[], parts=[])
        elif tag == "time":
            self.report["prepared"] = attributes["datetime"]
        elif kind == "part":
            self.report["parts"].append({})
        elif tag == "h2" or kind in self.CAPTURED:
            self.capture, self.depth, self.text = ("file" if tag == "h2" else kind), 0, ""
        elif kind == "question":
            self.report["parts"][-1]["questions"].append(
                {"slot": int(attributes["data-slot"]), "slots": int(attributes["data-slots"]), "lines": []})
        elif kind == "answer":
            self.answer = {"counts": [], "percents": [], "bars": []}
            self.report["parts"][-1]["questions"][-1]["lines"].append(self.answer)
        elif kind == "bar":
            self.answer["bars"].append((int(re.fullmatch(r"width: (\d+)%", attributes["style"]).group(1)),
                                        "cut" in classes))

    def handle_data(self, data):
        if self.capture:
            self.text += data

    def handle_endtag(self, tag):
        if tag == "thead":
            self.in_thead = False
        if not self.capture:
            return
        if self.depth > 0:
            self.depth -= 1
            return
        capture, text, self.capture = self.capture, self.text, None
        if capture == "file":
            self.report["parts"][-1].update(file=text, questions=[])
        elif capture == "line":
            self.report["parts"][-1]["questions"][-1]["lines"].append({"text": text})
        elif capture == "letter":
            self.answer["answer"] = text.removesuffix(".")
        elif capture == "text":
            self.answer["text"] = text
        elif capture == "count":
            self.answer["counts"].append(int(text))
        elif capture == "percent":
            self.answer["percents"].append(int(text.removesuffix("%")) if text else None)
        elif capture == "active-callers":
            self.report["active_callers"] = int(text)
        elif capture == "group":
            self.report["groups"].append(text)
        elif capture == "error":
            self.report["error"] = text


def page_content(page):
    parser = ReportPage()
    parser.feed(page)
    parser.close()
    return parser.report


def page_view(report):
    """What the page shows of the JSON document: nothing before its heading
    is known, no question's end line, and a percentage of a group nobody in
    which answered 0%, as in the text report."""
    if report["active_callers"] is None:
        view = {}
    else:
        view = {"active_callers": report["active_callers"], "groups": report["groups"], "parts": []}
        for part in report["parts"]:
            questions = []
            for question in part["questions"]:
                lines = [dict(line, percents=[percent if percent is not None or not report["groups"] else 0
                                              for percent in line["percents"]]) if "answer" in line else line
                         for line in question["lines"]]
                questions.append({"slot": question["slot"], "slots": question["slots"], "lines": lines})
            view["parts"].append({"file": part["file"], "questions": questions})
    if report["error"] is not None:
        view["error"] = report["error"]
    return view


def check_page_agrees(test, content, report, error_lines):
    """The page shows what the JSON holds; each bar is as long as its
    percentage, up to the whole cell, and marked as cut past it."""
    for part in content.get("parts", []):
        for question in part["questions"]:
            for line in question["lines"]:
                if "bars" in line:
                    test.assertEqual(line.pop("bars"), [(min(percent or 0, 100), (percent or 0) > 100)
                                                        for percent in line["percents"]])
    expected = page_view(report)
    if "error" in expected:
        # The page ends with the text report's error report.
        expected["error"] = "".join(line + "\n" for line in error_lines)
        content["error"] = content["error"].replace("\r\n", "\n").removeprefix("\n")
    test.assertEqual(content, expected)


class Forms(InFreshDirectory):
    """Each service directory in the three forms, one group and two."""

    def check_directory(self, directory):
        for mode in ([], ["/2"]):
            with self.subTest(directory=str(directory), mode=mode):
                self.check_forms(directory, mode)

    def check_forms(self, directory, mode):
        # The two runs may fall on either side of a second, and then their
        # heading times differ; another pair of runs settles it.
        for _ in range(3):
            text_report, text_errors, text_status = talvork(directory, *mode)
            document, json_errors, json_status = talvork(directory, "--json", *mode)
            report = schemas.report(document)
            rebuilt = rebuilt_text_report(report)
            if heading_line(rebuilt) == heading_line(text_report):
                break
        self.assertEqual(list(report), KEYS)
        # The JSON gives 00h as the blank a screen showed for it.
        self.assertEqual(rebuilt, text_report.replace(b"\0", b" "))
        page, html_errors, html_status = talvork(directory, "--html", *mode)
        # The notes on standard error and the exit status do not depend on the form.
        self.assertEqual((json_errors, json_status), (text_errors, text_status))
        self.assertEqual((html_errors, html_status), (text_errors, text_status))

        # Nothing to load: no script, link or image (ReportPage refuses
        # them) and nothing fetched by the style.
        self.assertTrue(page.startswith(b"<!DOCTYPE html>\r\n"))
        self.assertNotIn(b"url(", page[:page.index(b"</style>")])
        content = page_content(page.decode("utf-8"))
        content.pop("prepared", None)
        error_lines = text_lines(text_report)[-4:-1]
        check_page_agrees(self, content, report, error_lines)

    def test_examples(self):
        self.check_directory(EXAMPLES)

    def test_generated_service_directories(self):
        for seed in range(1, 6):
            directory = self.root / ("service.%d" % seed)
            subprocess.run([GENERATE_SERVICE_FILES, str(directory), str(seed)], check=True)
            self.check_directory(directory)

    def test_odd_cases(self):
        write_odd_cases(self.root)
        self.check_directory(self.root)

    def test_failures(self):
        # No MEMBERS; then MENUS of one line; then a percentage too large
        # in a question of 29 slots, whose later slots 12 members answered
        # and whose first slot one did.
        self.check_directory(self.root)
        (self.root / "MEMBERS").write_bytes(crlf(member("M", "T", " A"), *[member("M", "T", "  " + "A" * 28)] * 12))
        (self.root / "MENUS").write_bytes(crlf("GROUPS"))
        self.check_directory(self.root)
        (self.root / "MENUS").write_bytes(crlf("GROUPS", "MF"))
        (self.root / "MULTIPLE.1").write_bytes(crlf("1", "   A. Yes", "&X", "29", "Before", "   A. Too many", "After"))
        self.check_directory(self.root)
        # A part file that cannot be read, between two that can.
        (self.root / "MULTIPLE.1").write_bytes(crlf("1", "   A. Yes", "&X", "1", "   B. No"))
        (self.root / "MULTIPLE.2").mkdir()
        (self.root / "MULTIPLE.3").write_bytes(crlf("1", "Third", "&X"))
        self.check_directory(self.root)

    def test_json_shape(self):
        write_odd_cases(self.root)
        report = schemas.report(talvork(self.root, "--json", "/2")[0])
        self.assertEqual(report["groups"], ["\u00e9", "<"])
        questions = report["parts"][0]["questions"]
        self.assertEqual(questions[0], {"slot": 1, "slots": 1, "lines": [
            {"text": "Tom & \"Jerry\" <b>caf\u00e9</b>"},
            {"text": ""},
            {"answer": "A", "text": "Yes \u2500\u2500 & <no>", "counts": [1, 1], "percents": [50, 100]},
            {"answer": "B", "text": "No", "counts": [1, 0], "percents": [50, 0]}], "end_line": True})
        self.assertEqual(questions[1]["lines"][1:], [
            {"answer": "A", "text": "Past 100", "counts": [4, 0], "percents": [200, 0]},
            {"answer": "B", "text": "Also", "counts": [0, 1], "percents": [0, 100]}])
        self.assertEqual(report["parts"][0]["questions"][2]["lines"][1]["percents"], [None, None])
        self.assertEqual(report["parts"][1]["questions"][0]["lines"][1]["text"], "x\ty")
        self.assertFalse(report["parts"][1]["questions"][0]["end_line"])
        one_group = schemas.report(talvork(self.root, "--json")[0])
        self.assertEqual(one_group["groups"], [])
        self.assertEqual(one_group["parts"][0]["questions"][2]["lines"][1],
                         {"answer": "A", "text": "Yes", "counts": [0], "percents": [None]})


class Schema(InFreshDirectory):
    """The schema is strict: a document of another shape fails it."""

    def test_other_shapes_fail(self):
        report = schemas.report(talvork(EXAMPLES, "--json", "/2")[0])
        line = report["parts"][0]["questions"][0]["lines"][1]
        self.assertEqual(list(line), ["answer", "text", "counts", "percents"])

        def changed(change):
            document = json.loads(json.dumps(report))
            change(document)
            return document

        def in_line(key, value):
            return lambda document: document["parts"][0]["questions"][0]["lines"][1].__setitem__(key, value)

        shapes = {
            "a key more": lambda document: document.__setitem__("members", 1),
            "a key less": lambda document: document.pop("active_callers"),
            "a count as text": in_line("counts", ["3", 2]),
            "one count for two groups": in_line("counts", [3]),
            "a third group": in_line("percents", [1, 2, 3]),
            "a lower-case letter": in_line("answer", "a"),
            "a control character": in_line("text", "\x1b[2J"),
            "a line of both kinds": in_line("extra", 1),
            "one group letter": lambda document: document.__setitem__("groups", ["M"]),
            "a sixth part": lambda document: document["parts"][0].__setitem__("file", "MULTIPLE.6"),
            "a question without lines": lambda document: document["parts"][0]["questions"][0].pop("lines"),
            "end_line as a number": lambda document: document["parts"][0]["questions"][0].__setitem__("end_line", 1),
            "no error key": lambda document: document.pop("error"),
            "parts without a heading": lambda document: document.update(prepared=None, active_callers=None),
            "half a heading": lambda document: document.__setitem__("active_callers", None),
            "an error without its code": lambda document: document.__setitem__(
                "error", {"class": "Operation", "file": None, "status": None, "reason": "x"}),
        }
        for name, change in shapes.items():
            with self.subTest(shape=name), self.assertRaises(schemas.jsonschema.ValidationError):
                schemas.validate(schemas.REPORT_SCHEMA, changed(change))
        with self.assertRaises(ValueError):
            schemas.strict_json(b'{"active_callers": 30.0}')


@unittest.skipIf(browser.find_browser() is None, "chromium-headless-shell is not installed")
class InTheBrowser(InFreshDirectory):
    """The page as a browser has it: its DOM holds every answer's text and
    numbers, and it shows the bars of both groups."""

    def page(self, directory, *arguments):
        path = self.root / "report.html"
        path.write_bytes(talvork(directory, "--html", *arguments)[0])
        return path

    def test_dom_holds_what_the_json_does(self):
        (self.root / "service").mkdir()
        write_odd_cases(self.root / "service")
        for directory in (EXAMPLES, self.root / "service"):
            for mode in ([], ["/2"]):
                with self.subTest(directory=str(directory), mode=mode):
                    report = schemas.report(talvork(directory, "--json", *mode)[0])
                    content = page_content(browser.dump_dom(self.page(directory, *mode)))
                    content.pop("prepared")
                    report.pop("prepared")
                    check_page_agrees(self, content, report, [])

    def test_screenshot_shows_both_groups(self):
        width, height, colours = browser.png_pixels(browser.screenshot(self.page(EXAMPLES, "/2"), 1000, 1400))
        colours = {colour[:3] for colour in colours}
        self.assertGreater(len(colours), 2)
        self.assertIn(GROUP1_BAR, colours)
        self.assertIn(GROUP2_BAR, colours)


if __name__ == "__main__":
    if not (TALVORK and GENERATE_SERVICE_FILES and EXAMPLES):
        sys.exit("talvork_forms_test: TALVORK, GENERATE_SERVICE_FILES and EXAMPLES must be set")
    unittest.main()
